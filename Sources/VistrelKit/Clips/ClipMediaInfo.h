#pragma once

#include "VistrelKit/Clips/ClipTime.h"
#include "VistrelKit/Values/PixelGeometry.h"

namespace vistrel {

// What an inspection found in a movie.
struct ClipMediaInfo {
    // The longest stream's duration, in that stream's own time base, not rescaled.
    ClipTime duration;
    // The stored size of the one video stream, before any rotation of its display matrix.
    PixelSize pixelSize;
    // It has its one audio stream, silent or not.
    bool hasAudio = false;
};

} // namespace vistrel
