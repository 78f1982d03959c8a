#pragma once

#include <QFrame>

#include <functional>

namespace vistrel {

// A transient popover of the editor: a frameless popup holding one content view, shown under
// the whole of its anchor and closed by a click outside it or Escape. It deletes itself once
// closed, after telling `onClose`.
class EditorPopover final : public QFrame {
    Q_OBJECT

public:
    EditorPopover(QWidget* content, QWidget* parent);

    QWidget* content() const { return m_content; }
    std::function<void()> onClose;

    // Shows the popover under `anchor`, kept on the anchor's screen.
    void showUnder(QWidget* anchor);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace vistrel
