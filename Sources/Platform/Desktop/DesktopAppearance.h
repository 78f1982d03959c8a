#pragma once

#include <QDBusVariant>
#include <QObject>

namespace vistrel {

// What the desktop says of its look: dark or light, high contrast, animations off.
struct DesktopAppearanceReading {
    bool dark = false;
    bool highContrast = false;
    bool reduceMotion = false;

    friend bool operator==(const DesktopAppearanceReading&,
                           const DesktopAppearanceReading&) = default;
};

// Reads the desktop's appearance from the freedesktop settings portal on the session bus (and
// GTK_THEME's ":dark" variant) and reports its changes. Without a portal the defaults stand.
class DesktopAppearance final : public QObject {
    Q_OBJECT

public:
    explicit DesktopAppearance(QObject* parent = nullptr);

    DesktopAppearanceReading reading() const { return m_reading; }

signals:
    void changed(const DesktopAppearanceReading& reading);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readAll();
    void apply(const QString& group, const QString& key, const QVariant& value);

    DesktopAppearanceReading m_reading;
};

} // namespace vistrel
