#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QTimer>

#include <cstdint>

namespace vistrel {

// Tells when the screen under an area one of our windows has just left is drawn again.
// Without a compositor nothing keeps what a popup covered: the windows beneath repaint it when
// they get round to it, and a grab before then still shows the popup. The server reports what
// is drawn (the damage extension on the root window); once the whole area has been drawn and
// stays still a moment, or after half a second for a window that never repaints, it is settled.
// Away from X11, or without the extension, it settles at the next turn of the event loop.
// Main thread only.
class ScreenRepaintWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // `area` in the display's native pixels.
    explicit ScreenRepaintWatch(const QRect& area, QObject* parent = nullptr);
    ~ScreenRepaintWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Once.
    void settled();

private:
    bool watchDamage();
    void drawn(const QRect& area);
    void finish();

    QRegion m_undrawn;
    QTimer m_quiet;
    QTimer m_limit;
    std::uint8_t m_damageEvent = 0;
    std::uint32_t m_damage = 0;
    bool m_sawCreationReport = false;
    bool m_finished = false;
};

} // namespace vistrel
