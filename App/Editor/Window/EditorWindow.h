#pragma once

#include <QPointer>
#include <QWidget>

namespace vistrel {

class EditorController;

// The editor's window. It routes input before the ordinary dispatch: nothing reaches the
// window while its host is closing, Escape first abandons a live stroke-width drag, Tab walks
// the editor's own focus ring, and the Ctrl shortcuts reach the editor before the focused
// control.
class EditorWindow final : public QWidget {
    Q_OBJECT

public:
    explicit EditorWindow(EditorController& editor);
    ~EditorWindow() override;

    // Cleared when the editor tears the window down.
    void detach() { m_editor = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool belongsHere(QObject* watched) const;
    bool routeKey(QKeyEvent& key);

    EditorController* m_editor;
};

} // namespace vistrel
