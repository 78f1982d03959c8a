#pragma once

#include <QWidget>

#include <functional>

namespace vistrel {

// A clip's floating window: titled, above other windows, without a taskbar entry. It never
// closes by itself: every close asks its controller, and while that close runs the window
// drops every click and key.
class ClipPanel : public QWidget {
    Q_OBJECT

public:
    struct Handlers {
        // A key with Ctrl that the controller may take before any control; true when taken.
        std::function<bool(const QKeyEvent&)> commandKey;
        std::function<void()> space;
        std::function<void()> escape;
        std::function<void()> close;
        std::function<void()> activated;
    };

    explicit ClipPanel(Handlers handlers);
    ~ClipPanel() override;

    void setClosing(bool closing);
    bool isClosing() const { return m_closing; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool isTextFieldFocused() const;

    Handlers m_handlers;
    bool m_closing = false;
};

} // namespace vistrel
