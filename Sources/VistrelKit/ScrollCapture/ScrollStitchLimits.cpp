#include "VistrelKit/ScrollCapture/ScrollStitchLimits.h"

namespace vistrel {

namespace {

constexpr std::int64_t mostPixels = 32'000'000;
constexpr std::int64_t mostDimension = 32'768;
constexpr std::int64_t fewestWorkingBytes = 8'388'608;
constexpr std::int64_t mostWorkingBytes = 268'435'456;

} // namespace

Result<ScrollStitchLimits, ScrollCaptureFailure>
ScrollStitchLimits::make(std::int64_t maximumPixels, std::int64_t maximumDimension,
                         std::int64_t maximumWorkingBytes) {
    if (maximumPixels < 1 || maximumPixels > mostPixels || maximumDimension < 1 ||
        maximumDimension > mostDimension || maximumWorkingBytes < fewestWorkingBytes ||
        maximumWorkingBytes > mostWorkingBytes)
        return failure(ScrollCaptureFailure::invalidLimits);
    return ScrollStitchLimits{maximumPixels, maximumDimension, maximumWorkingBytes};
}

ScrollStitchLimits ScrollStitchLimits::largest() {
    return {mostPixels, mostDimension, mostWorkingBytes};
}

} // namespace vistrel
