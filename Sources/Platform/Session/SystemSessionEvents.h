#pragma once

#include "Platform/Session/SessionEvents.h"

class QScreen;

namespace vistrel {

// The session events of this desktop: sleep and session switches from logind on the system
// bus (where there is one), screens blanking from the screen saver on the session bus, and
// screen changes from Qt.
class SystemSessionEvents final : public SessionEvents {
    Q_OBJECT

public:
    explicit SystemSessionEvents(QObject* parent = nullptr);

private slots:
    void prepareForSleep(bool starting);
    void screenSaverActiveChanged(bool active);
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
    void watchScreen(QScreen* screen);
};

} // namespace vistrel
