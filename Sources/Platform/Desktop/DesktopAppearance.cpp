#include "Platform/Desktop/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace vistrel {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

struct Setting {
    const char* group;
    const char* key;
};

constexpr Setting watched[] = {
    {"org.freedesktop.appearance", "color-scheme"},
    {"org.freedesktop.appearance", "contrast"},
    {"org.gnome.desktop.a11y.interface", "high-contrast"},
    {"org.gnome.desktop.interface", "enable-animations"},
};

// The portal wraps values in variants, sometimes twice.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject* parent)
    : QObject(parent) {
    m_reading.dark = qEnvironmentVariable("GTK_THEME").endsWith(QLatin1String(":dark"));
    readAll();
    // D-Bus signals connect by name only.
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface,
                                          QStringLiteral("SettingChanged"), this,
                                          SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void DesktopAppearance::readAll() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    for (const Setting& setting : watched) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            portalService, portalPath, settingsInterface, QStringLiteral("Read"));
        call << QString::fromLatin1(setting.group) << QString::fromLatin1(setting.key);
        // A missing portal answers at once; a hung one must not hold up the launch.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            apply(QString::fromLatin1(setting.group), QString::fromLatin1(setting.key),
                  unwrapped(reply.arguments().constFirst()));
    }
}

void DesktopAppearance::apply(const QString& group, const QString& key, const QVariant& value) {
    if (key == QLatin1String("color-scheme"))
        m_reading.dark = value.toUInt() == 1; // 1: prefers dark
    else if (key == QLatin1String("contrast") || key == QLatin1String("high-contrast"))
        m_reading.highContrast = value.toUInt() == 1 || value.toBool();
    else if (group == QLatin1String("org.gnome.desktop.interface") &&
             key == QLatin1String("enable-animations"))
        m_reading.reduceMotion = !value.toBool();
}

void DesktopAppearance::settingChanged(const QString& group, const QString& key,
                                       const QDBusVariant& value) {
    const DesktopAppearanceReading before = m_reading;
    apply(group, key, unwrapped(value.variant()));
    if (m_reading != before)
        emit changed(m_reading);
}

} // namespace vistrel
