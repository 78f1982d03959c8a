#pragma once

#include "VistrelKit/ScrollCapture/ScrollFrameIdentity.h"
#include "VistrelKit/ScrollCapture/ScrollRaster.h"

#include <cstdint>

namespace vistrel {

// One frame of a scrolling capture: its pixels, where they come from, its number within the
// capture and when it was taken (seconds of uptime).
struct ScrollFrame {
    ScrollRaster raster;
    ScrollFrameIdentity identity;
    std::uint64_t sequence = 0;
    double timestamp = 0;

    // invalidFrame unless the timestamp is finite and not negative and the identity's region
    // has the raster's size.
    static Result<ScrollFrame, ScrollCaptureFailure> make(ScrollRaster raster,
                                                          ScrollFrameIdentity identity,
                                                          std::uint64_t sequence, double timestamp);
};

} // namespace vistrel
