#pragma once

#include "App/Recording/ClipRecordingDisplaySnapshot.h"
#include "VistrelKit/Foundation/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel {

// A window as the recorder compares it with a window target.
struct ClipRecordingWindowSnapshot {
    std::uint32_t id = 0;
    // None for a window no running program claims.
    std::optional<std::int32_t> ownerPID;
    bool onScreen = false;
    Rect frame;

    bool operator==(const ClipRecordingWindowSnapshot&) const = default;
};

// What can be recorded now: the displays with their shareable fields, and the windows.
struct ClipRecordingContentSnapshot {
    std::vector<ClipRecordingDisplaySnapshot> displays;
    std::vector<ClipRecordingWindowSnapshot> windows;
};

} // namespace vistrel
