#include "VistrelKit/Clips/ClipExportGuidance.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

Result<ClipExportGuidance, ClipFailure> ClipExportGuidance::make(const ClipDocument& document,
                                                                 const ClipExportOptions& options) {
    if (const auto valid = document.validated(); !valid)
        return failure(valid.error());
    if (!isAcceptedLongEdge(options.gifLongEdge))
        return failure(ClipFailure::invalid);
    ClipExportGuidance guidance;
    if (options.format == ClipFormat::mp4) {
        guidance.pixelSize = document.pixelSize;
        guidance.audioPolicy =
            document.hasAudio ? AudioPolicy::preservesSourceAudio : AudioPolicy::silentSource;
        return guidance;
    }
    const double length = document.range.end.seconds() - document.range.start.seconds();
    guidance.pixelSize = gifPixelSize(document.pixelSize, options.gifLongEdge);
    guidance.requiresTrim = length > gifLongestSeconds;
    if (!guidance.requiresTrim)
        guidance.frameCount = gifFrameCount(length);
    guidance.nominalFramesPerSecond = gifFramesPerSecond;
    guidance.audioPolicy =
        document.hasAudio ? AudioPolicy::removesSourceAudio : AudioPolicy::silentGIF;
    return guidance;
}

PixelSize ClipExportGuidance::gifPixelSize(PixelSize clip, int longEdge) {
    const double longSide = double(std::max(clip.width, clip.height));
    const double scale = std::min(double(longEdge) / longSide, 1.0);
    const auto side = [scale](std::int64_t length) {
        return std::max<std::int64_t>(std::int64_t(std::floor(scale * double(length))), 2);
    };
    return {side(clip.width), side(clip.height)};
}

int ClipExportGuidance::gifFrameCount(double seconds) {
    // 0.3 s times 10 is 3.0000000000000004 in doubles: without the tolerance such a range
    // would end on a fourth frame of no length.
    constexpr double tolerance = 1e-9;
    return std::max(int(std::ceil(seconds * gifFramesPerSecond - tolerance)), 1);
}

bool ClipExportGuidance::isAcceptedLongEdge(int longEdge) {
    return longEdge == 960 || longEdge == 640;
}

} // namespace vistrel
