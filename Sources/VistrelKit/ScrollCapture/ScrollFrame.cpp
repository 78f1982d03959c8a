#include "VistrelKit/ScrollCapture/ScrollFrame.h"

#include <cmath>

namespace vistrel {

Result<ScrollFrame, ScrollCaptureFailure> ScrollFrame::make(ScrollRaster raster,
                                                            ScrollFrameIdentity identity,
                                                            std::uint64_t sequence,
                                                            double timestamp) {
    if (!std::isfinite(timestamp) || timestamp < 0 ||
        identity.region.width != double(raster.width()) ||
        identity.region.height != double(raster.height()))
        return failure(ScrollCaptureFailure::invalidFrame);
    return ScrollFrame{std::move(raster), std::move(identity), sequence, timestamp};
}

} // namespace vistrel
