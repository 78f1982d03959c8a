#include "App/Clips/Window/ClipPanel.h"

#include "App/Kit/Panels/UserInput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vistrel {

ClipPanel::ClipPanel(Handlers handlers)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_handlers(std::move(handlers)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumSize(480, 280);
}

ClipPanel::~ClipPanel() {
    setClosing(false);
}

void ClipPanel::setClosing(bool closing) {
    if (closing == m_closing)
        return;
    m_closing = closing;
    // The controls take events directly; a filter on the application sees them first.
    if (closing)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ClipPanel::eventFilter(QObject* watched, QEvent* event) {
    if (m_closing && isUserInput(event->type()) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ClipPanel::isTextFieldFocused() const {
    return qobject_cast<QLineEdit*>(focusWidget()) != nullptr;
}

bool ClipPanel::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_handlers.activated)
        m_handlers.activated();
    if (event->type() == QEvent::ShortcutOverride && !m_closing && !isTextFieldFocused() &&
        m_handlers.commandKey && m_handlers.commandKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ClipPanel::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Space) {
        if (m_handlers.space)
            m_handlers.space();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        if (m_handlers.escape)
            m_handlers.escape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClipPanel::closeEvent(QCloseEvent* event) {
    // The controller decides, and closes the window itself once the clip is stored.
    event->ignore();
    if (m_handlers.close)
        m_handlers.close();
}

} // namespace vistrel
