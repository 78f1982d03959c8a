#include "App/Shell/WindowShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace vistrel {

WindowShortcuts::WindowShortcuts(QList<QAction*> actions)
    : m_actions(std::move(actions)) {
    qApp->installEventFilter(this);
}

WindowShortcuts::~WindowShortcuts() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WindowShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || qobject_cast<QMenu*>(window) ||
        window->property("vistrelWindowShortcuts").toBool())
        return false;
    window->setProperty("vistrelWindowShortcuts", true);
    window->addActions(m_actions);
    return false;
}

} // namespace vistrel
