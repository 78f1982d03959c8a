#include "App/Recording/ClipRecordingTargetPolicy.h"

#include <algorithm>
#include <cmath>

namespace vistrel::ClipRecordingTargetPolicy {

namespace {

constexpr std::int64_t largestRecordedSide = 3840;

bool recordableSide(std::int64_t side) {
    return side >= 2 && side <= largestRecordedSide && side % 2 == 0;
}

bool hasPixels(const PixelSize& size) {
    return size.width >= 1 && size.height >= 1;
}

bool windowMatches(const ClipCaptureTarget& target,
                   const std::vector<ClipRecordingWindowSnapshot>& windows, std::int32_t ownPID) {
    if (*target.windowID == 0 || !target.windowOwnerPID || *target.windowOwnerPID < 1 ||
        *target.windowOwnerPID == ownPID)
        return false;
    const auto window =
        std::find_if(windows.begin(), windows.end(), [&](const ClipRecordingWindowSnapshot& w) {
            return w.id == *target.windowID;
        });
    return window != windows.end() && window->ownerPID == target.windowOwnerPID &&
           window->onScreen && validRect(window->frame);
}

// The source rectangle is in display-local points: it must lie within (0, 0, width, height)
// of the display, edges touching.
bool insideDisplay(const Rect& source, const Rect& display) {
    return source.origin.x >= 0 && source.origin.y >= 0 &&
           source.origin.x + source.size.width <= display.size.width &&
           source.origin.y + source.size.height <= display.size.height;
}

bool displayMatches(const ClipCaptureTarget& target,
                    const std::vector<ClipRecordingDisplaySnapshot>& displays,
                    bool requireShareable) {
    if (target.windowOwnerPID || !target.displaySnapshot)
        return false;
    const ClipRecordingDisplaySnapshot& chosen = *target.displaySnapshot;
    if (chosen.id != target.displayID || chosen.frame != target.screenFrame ||
        !validRect(chosen.frame) || !std::isfinite(chosen.backingScale) ||
        chosen.backingScale <= 0 || !hasPixels(chosen.physicalSize))
        return false;
    const auto current =
        std::find_if(displays.begin(), displays.end(), [&](const ClipRecordingDisplaySnapshot& d) {
            return d.id == target.displayID;
        });
    if (current == displays.end() || current->frame != chosen.frame ||
        current->backingScale != chosen.backingScale ||
        current->physicalSize != chosen.physicalSize ||
        !insideDisplay(target.sourceRect, chosen.frame))
        return false;
    if (!requireShareable)
        return true;
    return chosen.shareableFrame && chosen.shareableSize && validRect(*chosen.shareableFrame) &&
           hasPixels(*chosen.shareableSize) && current->shareableFrame == chosen.shareableFrame &&
           current->shareableSize == chosen.shareableSize;
}

} // namespace

bool validRect(const Rect& rect) {
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double width = rect.size.width;
    const double height = rect.size.height;
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) &&
           width > 0 && height > 0 && std::isfinite(x + width) && std::isfinite(y + height);
}

bool matches(const ClipCaptureTarget& target,
             const std::vector<ClipRecordingDisplaySnapshot>& displays,
             const std::vector<ClipRecordingWindowSnapshot>& windows, bool requireShareable,
             std::int32_t ownPID) {
    if (!recordableSide(target.pixelSize.width) || !recordableSide(target.pixelSize.height) ||
        !validRect(target.sourceRect))
        return false;
    if (target.windowID)
        return windowMatches(target, windows, ownPID);
    return displayMatches(target, displays, requireShareable);
}

} // namespace vistrel::ClipRecordingTargetPolicy
