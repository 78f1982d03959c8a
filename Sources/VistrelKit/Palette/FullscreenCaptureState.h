#pragma once

#include "VistrelKit/Foundation/Rect.h"

namespace vistrel {

// The transition of a full-screen capture at one moment: the display image shrinks from the whole
// display into a compact frame near the visible frame's lower right corner.
struct FullscreenCaptureState {
    Rect frame;
    double cornerRadius = 0;
    float shadowOpacity = 0;
    float frameOpacity = 0;
    float flashOpacity = 0;

    // aspect is the image's width / height; below 0.01 it counts as 0.01.
    static Rect compactFrame(const Rect& visibleFrame, double aspect);
    static FullscreenCaptureState state(double t, const Rect& display, const Rect& compact,
                                        bool dark, bool reduceMotion, bool reduceTransparency);

    bool operator==(const FullscreenCaptureState&) const = default;
};

} // namespace vistrel
