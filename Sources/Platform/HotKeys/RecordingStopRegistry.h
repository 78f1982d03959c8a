#pragma once

#include <cstdint>
#include <functional>

namespace vistrel {

// The back end of the one recording-stop chord, apart from the capture chords.
class RecordingStopRegistry {
public:
    virtual ~RecordingStopRegistry() = default;
    // Called on the main thread with the signature and id of each press.
    std::function<void(std::uint32_t signature, std::uint32_t id)> received;
    // The back end still holds a registration that must go before the next one.
    virtual bool needsCleanup() const = 0;
    // 0 on success, else the back end's status.
    virtual std::int32_t registerChord(std::uint32_t keyCode, std::uint32_t modifiers,
                                       std::uint32_t signature, std::uint32_t id) = 0;
    virtual std::int32_t unregister() = 0;
};

} // namespace vistrel
