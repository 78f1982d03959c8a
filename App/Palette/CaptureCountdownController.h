#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace vistrel {

// The floating bar of a delayed capture: the remaining seconds and a cancel button, centred
// near the bottom of the screen under the pointer. It holds no timer; the capture service's
// countdown reaches it through `update`. It never activates the application, so the window the
// user wants to capture keeps the focus.
class CaptureCountdownController final : public QObject {
    Q_OBJECT

public:
    CaptureCountdownController();
    ~CaptureCountdownController() override;

    // The remaining seconds, or none when the countdown stops (the bar is unmapped at once, so
    // that the capture that follows does not see it).
    void update(std::optional<int> remaining);

    // The user pressed the cancel button or Escape in the bar. The bar stays until the owner's
    // `update(std::nullopt)`.
    std::function<void()> onCancel;

    QWidget* bar() const { return m_panel; }
    bool isRunning() const { return m_isRunning; }

private:
    void makeBar();

    QPointer<QWidget> m_panel;
    QLabel* m_label = nullptr;
    bool m_isRunning = false;
};

} // namespace vistrel
