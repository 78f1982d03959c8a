#include "App/Recording/ClipRecordingPanelPlacement.h"

#include "VistrelKit/Values/PixelGeometry.h"

#include <algorithm>

namespace vistrel {

Rect ClipRecordingPanelPlacement::recordedArea(const ClipCaptureTarget& target) {
    const Rect& source = target.sourceRect;
    return Rect{target.screenFrame.minX() + source.minX(),
                target.screenFrame.maxY() - source.maxY(), source.width(), source.height()};
}

ClipRecordingPanelPlacement
ClipRecordingPanelPlacement::choose(const ClipCaptureTarget& target, Size bar,
                                    const std::vector<ScreenDisplay>& screens) {
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](const ScreenDisplay& s) {
        return s.displayID == target.displayID;
    });
    if (screen == screens.end())
        return {};
    if (target.windowID) {
        const Rect centre{target.center.x, target.center.y, 0, 0};
        return {DisplayGeometry::actionBarFrame(centre, bar, screen->visibleFrame, gap), false};
    }
    const Rect area = recordedArea(target);
    const Rect frame = DisplayGeometry::actionBarFrame(area, bar, screen->visibleFrame, gap);
    const Rect overlap = frame.intersection(area);
    return {frame, !overlap.isEmpty()};
}

} // namespace vistrel
