#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <cstdint>
#include <optional>

namespace vistrel {

// A display as the recorder sees it, taken when a recording target is chosen and compared when
// the recording starts, so that a display that changed in between is not recorded.
struct ClipRecordingDisplaySnapshot {
    std::uint32_t id = 0;
    // Global screen points, y upward.
    Rect frame;
    double backingScale = 1;
    // The display's own pixels.
    PixelSize physicalSize;
    // The display as the screen-capture layer reports it.
    std::optional<Rect> shareableFrame;
    std::optional<PixelSize> shareableSize;

    bool operator==(const ClipRecordingDisplaySnapshot&) const = default;
};

} // namespace vistrel
