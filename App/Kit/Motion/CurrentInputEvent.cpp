#include "App/Kit/Motion/CurrentInputEvent.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

namespace vistrel {

CurrentInputEvent& CurrentInputEvent::shared() {
    static CurrentInputEvent* const current = new CurrentInputEvent;
    return *current;
}

CurrentInputEvent::CurrentInputEvent() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool CurrentInputEvent::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        record(event->type(), mouse->button() == Qt::LeftButton);
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        record(event->type(), mouse->buttons().testFlag(Qt::LeftButton));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
        record(event->type(), false);
        break;
    default:
        break;
    }
    return false;
}

void CurrentInputEvent::record(QEvent::Type type, bool leftButton) {
    m_type = type;
    m_leftButtonEvent = leftButton;
    if (m_clearPending)
        return;
    m_clearPending = true;
    QTimer::singleShot(0, this, [this] {
        m_clearPending = false;
        m_type = QEvent::None;
        m_leftButtonEvent = false;
    });
}

CurrentInputEvent::Scope::Scope(QEvent::Type type, bool leftButton)
    : m_previousType(shared().m_type)
    , m_previousLeftButton(shared().m_leftButtonEvent) {
    shared().m_type = type;
    shared().m_leftButtonEvent = leftButton;
}

CurrentInputEvent::Scope::~Scope() {
    shared().m_type = m_previousType;
    shared().m_leftButtonEvent = m_previousLeftButton;
}

} // namespace vistrel
