#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Shot/ShotPlacement.h"

#include <vector>

namespace vistrel {

// Where the progress bar of a scrolling capture goes (screen points, y up). X11 cannot leave
// our windows out of the repeated grabs, so the bar keeps clear of the captured region: centred
// 40 points above the bottom of the visible frame of the region's screen, else 40 points below
// its top, else the same spots on another screen. Where no spot is clear it stays at the first
// one and is taken off screen for every grab.
struct ScrollCapturePlacement {
    Rect frame;
    bool unmapsForGrab = false;

    // `screens` lists the main screen first.
    static ScrollCapturePlacement choose(Size bar, const Rect& region,
                                         const std::vector<ShotScreen>& screens);
};

} // namespace vistrel
