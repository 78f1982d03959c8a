#include "App/Guides/GuideWindow.h"

#include <QCloseEvent>

namespace vistrel {

void GuideWindow::closeEvent(QCloseEvent* event) {
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (onClosed)
        onClosed();
}

} // namespace vistrel
