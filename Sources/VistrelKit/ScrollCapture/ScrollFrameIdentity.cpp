#include "VistrelKit/ScrollCapture/ScrollFrameIdentity.h"

#include <cmath>

namespace vistrel {

namespace {

constexpr qsizetype maximumNameBytes = 256;

bool isValidName(const QString& name) {
    const qsizetype bytes = name.toUtf8().size();
    return bytes >= 1 && bytes <= maximumNameBytes;
}

} // namespace

Result<ScrollFrameIdentity, ScrollCaptureFailure>
ScrollFrameIdentity::make(QString sourceID, PixelRect region, double scale,
                          QString sourceColorSpace) {
    if (!isValidName(sourceID) || !isValidName(sourceColorSpace))
        return failure(ScrollCaptureFailure::invalidFrame);
    const bool finite = std::isfinite(region.x) && std::isfinite(region.y) &&
                        std::isfinite(region.width) && std::isfinite(region.height) &&
                        std::isfinite(scale);
    if (!finite || !(region.width > 0) || !(region.height > 0) || !(scale > 0))
        return failure(ScrollCaptureFailure::invalidFrame);
    return ScrollFrameIdentity{std::move(sourceID), region, scale, std::move(sourceColorSpace)};
}

} // namespace vistrel
