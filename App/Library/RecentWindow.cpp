#include "App/Library/RecentWindow.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Keyboard/CommandKey.h"
#include "App/Library/RecentController.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace vistrel {

RecentWindow::RecentWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("recent.window"));
}

std::optional<bool> RecentWindow::enables(Command command) const {
    if (command == Command::close)
        return true;
    if (command == Command::copy)
        return recent && recent->canCopySelection();
    return std::nullopt;
}

void RecentWindow::perform(Command command) {
    if (command == Command::close)
        close();
    else if (command == Command::copy && copyImage)
        copyImage();
}

void RecentWindow::retire() {
    if (recent)
        recent->retirePresentation();
}

void RecentWindow::closeEvent(QCloseEvent* event) {
    retire();
    event->accept();
}

void RecentWindow::hideEvent(QHideEvent* event) {
    retire();
    QWidget::hideEvent(event);
}

void RecentWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimized = change->oldState().testFlag(Qt::WindowMinimized);
        if (isMinimized() && !wasMinimized)
            retire();
        else if (!isMinimized() && wasMinimized && recent)
            recent->windowDidDeminiaturize();
    }
    QWidget::changeEvent(event);
}

// Reached only by keys no child took: a focused text field copies its own text first.
void RecentWindow::keyPressEvent(QKeyEvent* event) {
    constexpr Qt::KeyboardModifiers considered =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (CommandKey::letter(*event) == QStringLiteral("c") &&
        (event->modifiers() & considered) == Qt::ControlModifier) {
        if (copyImage)
            copyImage();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecentWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Chrome::surface().resolved(this));
}

} // namespace vistrel
