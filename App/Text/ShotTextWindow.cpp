#include "App/Text/ShotTextWindow.h"

#include "App/Kit/Panels/UserInput.h"
#include "App/Text/TextController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace vistrel {

ShotTextWindow::ShotTextWindow() {
    qApp->installEventFilter(this);
}

ShotTextWindow::~ShotTextWindow() {
    qApp->removeEventFilter(this);
}

bool ShotTextWindow::shotIsClosing() const {
    return textController && textController->shot() && textController->shot()->isClosing();
}

bool ShotTextWindow::event(QEvent* event) {
    if (isUserInput(event->type()) && shotIsClosing())
        return true;
    return QWidget::event(event);
}

bool ShotTextWindow::eventFilter(QObject* watched, QEvent* event) {
    // The events of the window's controls, which reach them before the window.
    if (!isUserInput(event->type()) || !shotIsClosing())
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && widget->window() == this;
}

void ShotTextWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (textController)
            textController->cancelOperation();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShotTextWindow::closeEvent(QCloseEvent* event) {
    // Only the end of its shot closes the window; the close button asks the controller.
    if (!textController) {
        event->accept();
        return;
    }
    event->ignore();
    textController->windowShouldClose();
}

void ShotTextWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && textController)
        textController->windowDidBecomeKey();
}

} // namespace vistrel
