#pragma once

#include "App/Recording/ClipRecordingDisplaySnapshot.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <cstdint>
#include <optional>

namespace vistrel {

// What to record, as the capture service hands it to the recorder once the user confirmed it.
struct ClipCaptureTarget {
    std::uint32_t displayID = 0;
    // The display's frame in global screen points.
    Rect screenFrame;
    // Points from the display's top-left corner; for a window, the window's own content.
    Rect sourceRect;
    // The size of the recorded video.
    PixelSize pixelSize;
    // The target's centre in global screen points, where the recorder shows its countdown.
    Point center;
    std::optional<std::uint32_t> windowID;
    // The countdown the recorder runs before it starts: 0, 5 or 10 seconds.
    int delaySeconds = 0;
    std::optional<std::int32_t> windowOwnerPID;
    std::optional<ClipRecordingDisplaySnapshot> displaySnapshot;

    bool operator==(const ClipCaptureTarget&) const = default;
};

} // namespace vistrel
