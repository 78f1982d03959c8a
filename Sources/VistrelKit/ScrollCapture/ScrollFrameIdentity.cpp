#include "VistrelKit/ScrollCapture/ScrollFrameIdentity.h"

#include <cmath>

namespace vistrel {

namespace {

bool isWhole(double value) {
    return std::isfinite(value) && value == std::floor(value);
}

} // namespace

Result<ScrollFrameIdentity, ScrollCaptureFailure>
ScrollFrameIdentity::make(QString sourceID, PixelRect region, double scale,
                          QString sourceColorSpace) {
    const bool validRegion = isWhole(region.x) && isWhole(region.y) && isWhole(region.width) &&
                             isWhole(region.height) && region.x >= 0 && region.y >= 0 &&
                             region.width > 0 && region.height > 0;
    if (!validRegion || !std::isfinite(scale) || !(scale > 0))
        return failure(ScrollCaptureFailure::invalidFrame);
    return ScrollFrameIdentity{std::move(sourceID), region, scale, std::move(sourceColorSpace)};
}

} // namespace vistrel
