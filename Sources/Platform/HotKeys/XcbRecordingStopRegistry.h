#pragma once

#include "Platform/HotKeys/RecordingStopRegistry.h"
#include "Platform/HotKeys/XcbKeyGrabber.h"

#include <QObject>

#include <optional>

namespace vistrel {

// The recording-stop chord as a key grab of its own; a press is delivered later on the main
// thread, so one that was queued before the grab went away finds nothing.
class XcbRecordingStopRegistry : public QObject, public RecordingStopRegistry {
    Q_OBJECT

public:
    explicit XcbRecordingStopRegistry(QObject* parent = nullptr);
    ~XcbRecordingStopRegistry() override;

    bool needsCleanup() const override { return m_grab.has_value(); }
    std::int32_t registerChord(std::uint32_t keyCode, std::uint32_t modifiers,
                               std::uint32_t signature, std::uint32_t id) override;
    std::int32_t unregister() override;

private:
    struct Grab {
        std::uint32_t grabID;
        std::uint32_t signature;
        std::uint32_t id;
    };

    XcbKeyGrabber m_grabber;
    std::optional<Grab> m_grab;
};

} // namespace vistrel
