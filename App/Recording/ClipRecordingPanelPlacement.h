#pragma once

#include "App/Recording/ClipCaptureTarget.h"

#include "Platform/ScreenCapture/ScreenDisplay.h"

#include <optional>
#include <vector>

namespace vistrel {

// Where the recording panel goes (screen points, y up). X11 cannot leave our own windows out
// of the grabs, so the bar goes beside the recorded area: 8 points below it, else above it,
// inside the visible frame of the target's display. A window target records only its window:
// the bar centres on the window there.
struct ClipRecordingPanelPlacement {
    // None when the target's display is gone: the panel keeps its first frame.
    std::optional<Rect> frame;
    // The bar still covers the recorded area (a whole display): it is unmapped while capture
    // may be active.
    bool overArea = false;

    static constexpr double gap = 8;

    // The recorded area of a display or region target in global points.
    static Rect recordedArea(const ClipCaptureTarget& target);
    static ClipRecordingPanelPlacement choose(const ClipCaptureTarget& target, Size bar,
                                              const std::vector<ScreenDisplay>& screens);
};

} // namespace vistrel
