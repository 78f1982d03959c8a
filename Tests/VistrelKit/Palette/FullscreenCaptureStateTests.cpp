#include "VistrelKit/Palette/FullscreenCaptureState.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const Rect display{0, 0, 1440, 900};
const Rect compact = FullscreenCaptureState::compactFrame(display, 1440.0 / 900);

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(FullscreenCaptureStateTests, CompactFrameSitsInsideTheLowerRightCorner) {
    const struct {
        Rect visible;
        double aspect;
        Rect expected;
    } cases[] = {
        {{0, 0, 1000, 800}, 2, {656, 24, 320, 160}},
        {{0, 0, 2000, 1200}, 1.6, {1496, 24, 480, 300}},
        {{0, 0, 3000, 1600}, 1, {2416, 24, 560, 560}},
        {{100, 40, 1440, 860}, 1.6, {1170.4, 64, 345.6, 216}},
        {{0, 0, 1000, 800}, 0, {656, 24, 320, 32000}},
        {{0, 0, 1000, 800}, -4, {656, 24, 320, 32000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible.width() << " aspect " << c.aspect);
        expectRect(FullscreenCaptureState::compactFrame(c.visible, c.aspect), c.expected);
    }
}

TEST(FullscreenCaptureStateTests, AFullDisplayLandsWhereTheShotWindowOpens) {
    // 1440 x 900 display without panels: 24 points in from the right and bottom edges.
    expectRect(compact, {1070.4, 24, 345.6, 216});
}

TEST(FullscreenCaptureStateTests, StartsAsTheDisplayAndLandsAsTheCompactFrame) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        const auto start = FullscreenCaptureState::state(0, display, compact, dark, false, false);
        expectRect(start.frame, display);
        EXPECT_EQ(start.cornerRadius, 0);
        EXPECT_EQ(start.frameOpacity, 0);
        EXPECT_EQ(start.shadowOpacity, 0);
        EXPECT_EQ(start.flashOpacity, 0);
        for (const double t : {0.42, 0.6, 3.0}) {
            const auto landed =
                FullscreenCaptureState::state(t, display, compact, dark, false, false);
            EXPECT_EQ(landed.frame, compact);
            EXPECT_NEAR(landed.cornerRadius, 6, 1e-12);
            EXPECT_FLOAT_EQ(landed.frameOpacity, 1);
            EXPECT_FLOAT_EQ(landed.shadowOpacity, dark ? 0.66F : 0.28F);
        }
    }
}

TEST(FullscreenCaptureStateTests, FrameFadesInOverTheLastPartOfTheMove) {
    const auto before = FullscreenCaptureState::state(0.29, display, compact, true, false, false);
    EXPECT_EQ(before.frameOpacity, 0);
    const auto during = FullscreenCaptureState::state(0.357, display, compact, true, false, false);
    EXPECT_NEAR(during.frameOpacity, 0.5, 1e-5);
    EXPECT_NEAR(during.shadowOpacity, 0.33, 1e-5);
    // The frame moves between the display and the compact frame.
    EXPECT_GT(during.frame.width(), compact.width());
    EXPECT_LT(during.frame.width(), display.width());
}

TEST(FullscreenCaptureStateTests, FlashPeaksAndIsGoneWithOrWithoutMotion) {
    const struct {
        double t;
        bool reduceMotion;
        bool reduceTransparency;
        float flash;
    } cases[] = {
        {0.03, false, false, 0.09F}, {0.06, false, false, 0.18F}, {0.14, false, false, 0.09F},
        {0.22, false, false, 0},     {0.5, false, false, 0},      {0.06, true, false, 0.18F},
        {0.06, false, true, 0},      {0.06, true, true, 0},       {-1, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.reduceMotion << c.reduceTransparency);
        const auto state = FullscreenCaptureState::state(c.t, display, compact, false,
                                                         c.reduceMotion, c.reduceTransparency);
        EXPECT_NEAR(state.flashOpacity, c.flash, 1e-6);
    }
}

TEST(FullscreenCaptureStateTests, ReduceMotionStartsLanded) {
    const auto state = FullscreenCaptureState::state(0, display, compact, false, true, false);
    EXPECT_EQ(state.frame, compact);
    EXPECT_EQ(state.cornerRadius, 6);
    EXPECT_EQ(state.frameOpacity, 1);
    EXPECT_FLOAT_EQ(state.shadowOpacity, 0.28F);
    EXPECT_EQ(state.flashOpacity, 0);
}

} // namespace
} // namespace vistrel
