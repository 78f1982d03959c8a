#include "VistrelKit/Palette/OnboardingHeroState.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vistrel {
namespace {

OnboardingHeroState at(double t) {
    return OnboardingHeroState::state(t, false);
}

TEST(OnboardingHeroStateTests, StartsWithAnEmptySelectionUnderAnInvisiblePointer) {
    const auto state = at(0);
    EXPECT_EQ(state.selection, (Rect{137, 132, 0, 0}));
    EXPECT_EQ(state.cursor, (Point{137, 132}));
    EXPECT_EQ(state.cursorOpacity, 0);
    EXPECT_EQ(state.selectionOpacity, 0);
    EXPECT_EQ(state.shotOpacity, 0);
    EXPECT_EQ(state.shotScale, 0.965);
    EXPECT_EQ(state.shadowOpacity, 0);
    EXPECT_EQ(state.flashOpacity, 0);
    EXPECT_EQ(state.sweepOpacity, 0);
    EXPECT_EQ(state.actionOpacity, 0);
    EXPECT_EQ(state.measuredSize(), (PixelSize{0, 0}));
    EXPECT_EQ(at(-2), state);
}

TEST(OnboardingHeroStateTests, PointerDragsTheFreeCornerToTheFinalSelection) {
    const auto half = at(1.0);
    EXPECT_EQ(half.selection, (Rect{137, 90, 75, 42}));
    EXPECT_EQ(half.cursor, (Point{212, 90}));
    EXPECT_EQ(half.badgeOrigin(), (Point{137, 72}));
    EXPECT_EQ(half.measuredSize(), (PixelSize{320, 180}));
    EXPECT_EQ(half.cursorOpacity, 1);
    EXPECT_EQ(half.selectionOpacity, 1);

    const auto full = at(1.5);
    EXPECT_EQ(full.selection, OnboardingHeroState::finalSelection);
    EXPECT_EQ(full.measuredSize(), (PixelSize{640, 360}));
    EXPECT_EQ(at(0.5).measuredSize(), (PixelSize{0, 0}));
}

TEST(OnboardingHeroStateTests, MeasuredSizeIsAlwaysEven) {
    for (double t = 0.5; t <= 1.5; t += 0.013) {
        SCOPED_TRACE(t);
        const auto size = at(t).measuredSize();
        EXPECT_EQ(size.width % 2, 0);
        EXPECT_EQ(size.height % 2, 0);
    }
}

TEST(OnboardingHeroStateTests, ShotLandsWithFlashOvershootAndBeam) {
    EXPECT_EQ(at(1.54).shotOpacity, 0);
    const auto landing = at(1.55);
    EXPECT_EQ(landing.shotOpacity, 1);
    EXPECT_FLOAT_EQ(landing.flashOpacity, 0.6F);
    EXPECT_FLOAT_EQ(landing.shadowOpacity, 0.08F);
    EXPECT_NEAR(at(1.82).shotScale, 1.006, 1e-12);
    EXPECT_NEAR(at(2.05).shotScale, 1, 1e-12);
    EXPECT_FLOAT_EQ(at(2.05).shadowOpacity, 0.5F);
    EXPECT_EQ(at(1.82).flashOpacity, 0);
    EXPECT_EQ(at(1.66).sweepOpacity, 0);
    EXPECT_FLOAT_EQ(at(2.1).sweepOpacity, 1);
    EXPECT_EQ(at(2.6).sweepOpacity, 0);
    EXPECT_EQ(at(2.6).actionOpacity, 0);
    EXPECT_FLOAT_EQ(at(2.85).actionOpacity, 1);
}

TEST(OnboardingHeroStateTests, LoopEndsFadedOut) {
    for (const double t : {5.2, 9.0}) {
        SCOPED_TRACE(t);
        const auto state = at(t);
        EXPECT_NEAR(state.shotOpacity, 0, 1e-6);
        EXPECT_NEAR(state.shadowOpacity, 0, 1e-6);
        EXPECT_NEAR(state.actionOpacity, 0, 1e-6);
        EXPECT_EQ(state.cursorOpacity, 0);
        EXPECT_EQ(state.selectionOpacity, 0);
        EXPECT_NEAR(state.sweepAngle, 2 * std::numbers::pi, 1e-12);
    }
}

TEST(OnboardingHeroStateTests, ReduceMotionHoldsTheLandedShot) {
    for (const double t : {0.0, 1.0, 4.9, 20.0}) {
        SCOPED_TRACE(t);
        const auto state = OnboardingHeroState::state(t, true);
        EXPECT_EQ(state, at(3.5));
        EXPECT_EQ(state.shotOpacity, 1);
        EXPECT_NEAR(state.shotScale, 1, 1e-12);
        EXPECT_FLOAT_EQ(state.shadowOpacity, 0.5F);
        EXPECT_EQ(state.actionOpacity, 1);
        EXPECT_EQ(state.cursorOpacity, 0);
        EXPECT_EQ(state.selectionOpacity, 0);
    }
}

} // namespace
} // namespace vistrel
