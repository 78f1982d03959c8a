#include "Platform/HotKeys/XcbRecordingStopRegistry.h"

#include <QPointer>

namespace vistrel {

XcbRecordingStopRegistry::XcbRecordingStopRegistry(QObject* parent)
    : QObject(parent) {
    connect(&m_grabber, &XcbKeyGrabber::pressed, this, [this](std::uint32_t grabID) {
        if (!m_grab || m_grab->grabID != grabID)
            return;
        QMetaObject::invokeMethod(
            this,
            [guarded = QPointer(this), signature = m_grab->signature, id = m_grab->id] {
                if (guarded && guarded->received)
                    guarded->received(signature, id);
            },
            Qt::QueuedConnection);
    });
}

XcbRecordingStopRegistry::~XcbRecordingStopRegistry() {
    received = nullptr;
    unregister();
}

std::int32_t XcbRecordingStopRegistry::registerChord(std::uint32_t keyCode, std::uint32_t modifiers,
                                                     std::uint32_t signature, std::uint32_t id) {
    if (m_grab)
        return XcbKeyGrabber::takenByAnotherClient;
    const auto grabbed = m_grabber.grab(ShortcutChord{keyCode, modifiers});
    if (!grabbed)
        return grabbed.error();
    m_grab = Grab{*grabbed, signature, id};
    return 0;
}

std::int32_t XcbRecordingStopRegistry::unregister() {
    if (!m_grab)
        return 0;
    const std::int32_t status = m_grabber.ungrab(m_grab->grabID);
    if (status == 0)
        m_grab.reset();
    return status;
}

} // namespace vistrel
