#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "VistrelKit/Document/Annotation.h"

#include <vector>

class QLabel;
class QTableWidget;

namespace vistrel {

class ChromeTextButton;
class EditorCanvas;

// The object list of the editor's objects popover: every annotation of the shot, topmost
// first, with its glyph, its text or kind, and a lock button. Selecting rows selects the
// annotations on the canvas; the actions button opens the canvas's selection menu. It keeps
// only a copy of the list it shows; the editor calls reload() when its controls refresh.
class ObjectListController final : public ChromeSurfaceView {
    Q_OBJECT

public:
    static constexpr int titleCharacters = 48;

    explicit ObjectListController(EditorCanvas& canvas, QWidget* parent = nullptr);

    // Refills the list from the document and selects the canvas's selection.
    void reload();

    const std::vector<Annotation>& objects() const { return m_objects; }
    QTableWidget& table() const { return *m_table; }
    ChromeTextButton& actionsButton() const { return *m_actions; }
    QLabel& emptyLabel() const { return *m_empty; }
    // The title a row shows for an annotation.
    static QString title(const Annotation& annotation);

    // Locks or unlocks the annotation of the row, selecting it alone.
    void toggleLock(int row);

    QSize sizeHint() const override { return {320, 340}; }

private:
    QWidget* rowView(int row);
    void selectionChanged();
    void showActions();

    EditorCanvas& m_canvas;
    QTableWidget* m_table;
    std::vector<Annotation> m_objects;
    bool m_reloading = false;
    ChromeTextButton* m_actions;
    QLabel* m_empty;
};

} // namespace vistrel
