#include "Platform/ScreenCapture/NativeScreenSpace.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

ScreenDisplay display(std::uint32_t id, QRect native, double scale, QRectF primaryLogical) {
    ScreenDisplay result;
    result.displayID = id;
    result.nativeGeometry = native;
    result.scale = scale;
    result.frame =
        NativeScreenSpace::frame(NativeScreenSpace::logicalGeometry(native, scale), primaryLogical);
    return result;
}

// A 2880x1800 primary at ratio 2 and a 1920x1080 display at ratio 1 to its right.
std::vector<ScreenDisplay> mixedScales() {
    const QRect primaryNative(0, 0, 2880, 1800);
    const QRectF primaryLogical = NativeScreenSpace::logicalGeometry(primaryNative, 2);
    return {display(1, primaryNative, 2, primaryLogical),
            display(2, QRect(2880, 0, 1920, 1080), 1, primaryLogical)};
}

TEST(NativeScreenSpaceTests, EachDisplayKeepsItsNativeCornerAndScalesItsOwnSize) {
    const auto displays = mixedScales();
    EXPECT_EQ(displays[0].frame, Rect(0, 0, 1440, 900));
    // Top-aligned with the primary in Qt's space, so its bottom lies 180 points lower.
    EXPECT_EQ(displays[1].frame, Rect(2880, 900 - 1080, 1920, 1080));
}

TEST(NativeScreenSpaceTests, NativeRectanglesConvertThroughTheDisplayThatShowsThem) {
    const NativeScreenSpace space(mixedScales());
    EXPECT_EQ(space.fromNative(QRect(200, 400, 600, 200)), Rect(100, 900 - 200 - 100, 300, 100));
    EXPECT_EQ(space.fromNative(QRect(3000, 100, 400, 300)), Rect(3000, 900 - 400, 400, 300));
    // Mostly on the second display: converted with its ratio of 1.
    EXPECT_EQ(space.displayShowing(QRect(2800, 0, 400, 100))->displayID, 2u);
    EXPECT_EQ(space.fromNative(QPoint(1440, 900)), (Point{720, 450}));
}

TEST(NativeScreenSpaceTests, FractionalRatioGivesAFrameWhosePixelsAreTheNativeSize) {
    const QRect native(0, 0, 1366, 768);
    const QRectF logical = NativeScreenSpace::logicalGeometry(native, 1.5);
    const Rect frame = NativeScreenSpace::frame(logical, logical);
    EXPECT_NEAR(frame.width() * 1.5, 1366, 1e-9);
    EXPECT_NEAR(frame.height() * 1.5, 768, 1e-9);
}

} // namespace
} // namespace vistrel
