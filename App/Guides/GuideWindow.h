#pragma once

#include <QWidget>

#include <functional>

namespace vistrel {

// A window of the guides whose close button asks its controller first: a guide window stays
// open while it writes the guide's draft.
class GuideWindow final : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Asked before the window closes; false keeps it open.
    std::function<bool()> shouldClose;
    // After the window has closed.
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vistrel
