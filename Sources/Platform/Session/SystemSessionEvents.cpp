#include "Platform/Session/SystemSessionEvents.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

namespace vistrel {

namespace {
const QString login1 = QStringLiteral("org.freedesktop.login1");
} // namespace

SystemSessionEvents::SystemSessionEvents(QObject* parent)
    : SessionEvents(parent) {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(login1, QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"),
                       QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
        QDBusInterface manager(login1, QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager"), system);
        const QDBusReply<QDBusObjectPath> session =
            manager.call(QStringLiteral("GetSessionByPID"), quint32(getpid()));
        if (session.isValid())
            system.connect(login1, session.value().path(),
                           QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this,
                           SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    }
    QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("ActiveChanged"), this,
                                          SLOT(screenSaverActiveChanged(bool)));

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watchScreen(screen);
            emit screenParametersChanged();
        });
        connect(application, &QGuiApplication::screenRemoved, this,
                &SessionEvents::screenParametersChanged);
        connect(application, &QGuiApplication::primaryScreenChanged, this,
                &SessionEvents::screenParametersChanged);
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
    }
}

void SystemSessionEvents::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &SessionEvents::screenParametersChanged);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this,
            &SessionEvents::screenParametersChanged);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this,
            &SessionEvents::screenParametersChanged);
}

void SystemSessionEvents::prepareForSleep(bool starting) {
    if (starting)
        emit willSleep();
}

void SystemSessionEvents::screenSaverActiveChanged(bool active) {
    if (active)
        emit screensDidSleep();
}

void SystemSessionEvents::sessionPropertiesChanged(const QString& interface,
                                                   const QVariantMap& changed, const QStringList&) {
    if (interface == QStringLiteral("org.freedesktop.login1.Session") &&
        changed.value(QStringLiteral("Active"), true).toBool() == false)
        emit sessionDidResignActive();
}

} // namespace vistrel
