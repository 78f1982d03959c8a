#pragma once

#include "App/Kit/Panels/WindowCommands.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vistrel {

class RecentController;

// The library window. It is hidden, never deleted, when closed; hiding, closing and minimising
// first retire its controller's presentation, so that no late refresh, search, failure or
// thumbnail lands on a window the user no longer sees.
class RecentWindow : public QWidget, public WindowCommands {
    Q_OBJECT

public:
    explicit RecentWindow(QWidget* parent = nullptr);

    // Empty until the controller links itself.
    QPointer<RecentController> recent;
    // Ctrl+C outside a text field: copy the selected image.
    std::function<void()> copyImage;

    bool isOnScreen() const { return isVisible() && !isMinimized(); }

    std::optional<bool> enables(Command command) const override;
    void perform(Command command) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void retire();
};

} // namespace vistrel
