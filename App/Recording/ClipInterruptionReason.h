#pragma once

namespace vistrel {

// Why a recording ended early, as the recorder reports it to the user.
enum class ClipInterruptionReason {
    system,            // the computer went to sleep, the screens slept or the session switched
    targetUnavailable, // the recorded display, region or window went away
    streamFailure,     // capture or writing failed
    startupTimeout,    // a start stage did not answer, or no frame arrived
};

} // namespace vistrel
