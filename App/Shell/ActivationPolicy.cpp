#include "App/Shell/ActivationPolicy.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vistrel {

ActivationPolicy& ActivationPolicy::shared() {
    static ActivationPolicy policy;
    return policy;
}

bool ActivationPolicy::set(Kind kind) {
    if (!qApp)
        return false;
    m_kind = kind;
    // Under the prohibited policy nothing animates and nothing is announced.
    ChromeEnvironment::shared().setInterfaceProhibited(kind == Kind::prohibited);
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    return true;
}

bool ActivationPolicy::isHiddenRun() const {
    // Active is having the focus: the state the platform reports may outlive the last window.
    if (!qApp || m_kind != Kind::prohibited || QGuiApplication::focusWindow())
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::none_of(windows.begin(), windows.end(),
                        [](const QWindow* window) { return window->isVisible(); });
}

bool ActivationPolicy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || m_kind == Kind::regular)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow())
        return false;
    if (m_kind == Kind::prohibited) {
        ++m_refusedWindows;
        // Hiding from inside the show event would be undone by the rest of show().
        QTimer::singleShot(0, widget, &QWidget::hide);
    }
    return false;
}

} // namespace vistrel
