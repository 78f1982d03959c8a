#include "App/Output/Export/ExportWindow.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QCloseEvent>

namespace vistrel {

ExportWindow::ExportWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
}

std::optional<bool> ExportWindow::enables(Command command) const {
    switch (command) {
    case Command::save:
    case Command::saveAs:
        return canExport && canExport();
    case Command::close:
        return true;
    case Command::copy:
        break;
    }
    return std::nullopt;
}

void ExportWindow::perform(Command command) {
    switch (command) {
    case Command::save:
    case Command::saveAs:
        if (const auto start = exportImage)
            start();
        break;
    case Command::close:
        close();
        break;
    case Command::copy:
        break;
    }
}

QString ExportWindow::title(Command command) const {
    switch (command) {
    case Command::save:
    case Command::saveAs:
        return L10n::exportImage();
    case Command::close:
        return L10n::closeWindow();
    case Command::copy:
        break;
    }
    return {};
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
