#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <cstdint>

class QWindow;

namespace vistrel {

// Whether other windows wholly cover one of ours. The X server tells a window that asks for
// visibility changes; Qt does not ask, and it reports a covered window as exposed. Away from
// X11 a window is never taken for covered. Main thread only.
class WindowOcclusion final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Watches `window`, which must have its native window.
    explicit WindowOcclusion(QWindow* window);
    ~WindowOcclusion() override;

    bool isOccluded() const { return m_occluded; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void changed();

private:
    QPointer<QWindow> m_window;
    std::uint32_t m_id = 0;
    bool m_occluded = false;
};

} // namespace vistrel
