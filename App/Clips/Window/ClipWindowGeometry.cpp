#include "App/Clips/Window/ClipWindowGeometry.h"

#include "VistrelKit/Values/PixelGeometry.h"

#include <algorithm>
#include <cmath>

namespace vistrel::ClipWindowGeometry {

Size contentSize(PixelSize clip) {
    const double ratio = 536.0 * double(clip.height) / double(clip.width);
    const double preview = std::isnan(ratio) || ratio < 200 ? 200.0 : std::min(ratio, 520.0);
    return {contentWidth, preview + 134};
}

std::optional<Rect> frameNear(Size size, Point center,
                              const std::vector<std::pair<Rect, Rect>>& screenFramesAndVisible) {
    for (const auto& [frame, visible] : screenFramesAndVisible) {
        if (!frame.contains(center))
            continue;
        return DisplayGeometry::companionFrame(
            {.size = size,
             .anchor = Rect{},
             .visibleFrame = visible,
             .preferred = Point{center.x - size.width / 2, center.y - size.height / 2},
             .gap = 12});
    }
    return std::nullopt;
}

double trimGrowth(double windowHeight, double visibleHeight) {
    return std::clamp(visibleHeight - windowHeight, 0.0, maximumTrimGrowth);
}

} // namespace vistrel::ClipWindowGeometry
