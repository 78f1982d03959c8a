#include "App/Output/Export/ExportWindow.h"

#include <QCloseEvent>

namespace vistrel {

ExportWindow::ExportWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
}

void ExportWindow::closeEvent(QCloseEvent* event) {
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (const auto closed = onClosed)
        closed();
}

} // namespace vistrel
