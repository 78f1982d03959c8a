#pragma once

#include "VistrelKit/Editing/EditorTool.h"

#include <QWidget>

class QHBoxLayout;

#include <map>

namespace vistrel {

class ChromeButton;
class KeyboardPopUpButton;

// The editor's tool bar: the tool strip with its variant chevrons, the precision tools,
// undo and redo, the zoom menu, copy, save and its options, and Done (Cancel before it for a
// guide step). It only holds the controls; the editor wires their actions.
class EditorToolBar final : public QWidget {
    Q_OBJECT

public:
    // The tools the strip shows, in order; ellipse is reached through the rectangle's variants.
    static const std::vector<EditorTool>& toolbarOrder();
    // The tool-bar label of a tool: its name and its letter.
    static QString label(EditorTool tool);

    EditorToolBar(bool embedded, QWidget* parent = nullptr);

    const std::map<EditorTool, ChromeButton*>& toolButtons() const { return m_toolButtons; }
    // The chevrons of the arrow, rectangle and text buttons, by their tool.
    const std::map<EditorTool, ChromeButton*>& variantButtons() const { return m_variantButtons; }
    ChromeButton* moreToolsButton() const { return m_moreTools; }
    ChromeButton* undoButton() const { return m_undo; }
    ChromeButton* redoButton() const { return m_redo; }
    ChromeButton* objectsButton() const { return m_objects; }
    ChromeButton* decorationButton() const { return m_decoration; }
    KeyboardPopUpButton* zoomMenu() const { return m_zoomMenu; }
    // Absent for a guide step.
    ChromeButton* copyButton() const { return m_copy; }
    ChromeButton* saveButton() const { return m_save; }
    ChromeButton* saveOptionsButton() const { return m_saveOptions; }
    // Only for a guide step.
    ChromeButton* cancelButton() const { return m_cancel; }
    ChromeButton* doneButton() const { return m_done; }

    // The controls in bar order, for the keyboard focus ring.
    std::vector<QWidget*> focusOrder() const;

private:
    QWidget* toolStrip();
    ChromeButton* addButton(const QString& symbol, const QString& label, const char* identifier);

    std::map<EditorTool, ChromeButton*> m_toolButtons;
    std::map<EditorTool, ChromeButton*> m_variantButtons;
    std::vector<QWidget*> m_stripOrder;
    std::vector<QWidget*> m_barOrder;
    ChromeButton* m_moreTools = nullptr;
    ChromeButton* m_undo = nullptr;
    ChromeButton* m_redo = nullptr;
    ChromeButton* m_objects = nullptr;
    ChromeButton* m_decoration = nullptr;
    KeyboardPopUpButton* m_zoomMenu = nullptr;
    ChromeButton* m_copy = nullptr;
    ChromeButton* m_save = nullptr;
    ChromeButton* m_saveOptions = nullptr;
    ChromeButton* m_cancel = nullptr;
    ChromeButton* m_done = nullptr;
    QHBoxLayout* m_layout = nullptr;
};

} // namespace vistrel
