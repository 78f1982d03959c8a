#pragma once

#include <QObject>

namespace vistrel {

// What the desktop session tells a running capture: the machine or its screens going to sleep,
// the user's session being switched away, and the screens being rearranged. Tests emit the
// signals themselves; `SystemSessionEvents` connects them to the real sources.
class SessionEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void willSleep();
    void screensDidSleep();
    void sessionDidResignActive();
    void screenParametersChanged();
};

} // namespace vistrel
