#include "App/Recording/ClipRecordingPanelPlacement.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(ClipRecordingPanelPlacementTests, TheBarGoesBesideTheRecordedArea) {
    ScreenDisplay screen;
    screen.displayID = 5;
    screen.frame = Rect(0, 0, 1920, 1080);
    screen.visibleFrame = Rect(0, 0, 1920, 1050);
    const Size bar{540, 56};
    const auto region = [](Rect source) {
        ClipCaptureTarget target;
        target.displayID = 5;
        target.screenFrame = Rect(0, 0, 1920, 1080);
        target.sourceRect = source;
        return target;
    };
    const struct {
        const char* name;
        ClipCaptureTarget target;
        std::optional<Rect> frame;
        bool overArea;
    } cases[] = {
        // Area y-up from 480 to 880: 8 points below it.
        {"below a region", region(Rect(660, 200, 600, 400)), Rect(690, 416, 540, 56), false},
        // Area from 8 to 1008: no room below, so above, then kept inside the visible frame.
        {"above a region at the bottom", region(Rect(660, 72, 600, 1000)), Rect(690, 994, 540, 56),
         true},
        {"over a whole display", region(Rect(0, 0, 1920, 1080)), Rect(690, 994, 540, 56), true},
        {"on a display that is gone",
         [&] {
             ClipCaptureTarget gone = region(Rect(0, 0, 100, 100));
             gone.displayID = 9;
             return gone;
         }(),
         std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = ClipRecordingPanelPlacement::choose(c.target, bar, {screen});
        EXPECT_EQ(placement.frame, c.frame);
        EXPECT_EQ(placement.overArea, c.overArea);
    }

    // A window records only itself: the bar centres below the window's centre.
    ClipCaptureTarget window = region(Rect(0, 0, 800, 600));
    window.windowID = 0x400001;
    window.center = {960, 540};
    const auto placement = ClipRecordingPanelPlacement::choose(window, bar, {screen});
    EXPECT_EQ(placement.frame, Rect(690, 476, 540, 56));
    EXPECT_FALSE(placement.overArea);
}

} // namespace
} // namespace vistrel
