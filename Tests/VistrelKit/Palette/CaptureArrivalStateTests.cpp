#include "VistrelKit/Palette/CaptureArrivalState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace vistrel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double fullTurn = 2 * std::numbers::pi;

struct Flags {
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool contrast = false;
    bool dark = false;
};

CaptureArrivalState at(double t, const std::string& style, Flags flags = {}) {
    return CaptureArrivalState::state(t, style, flags.reduceMotion, flags.reduceTransparency,
                                      flags.contrast, flags.dark);
}

void expectState(const CaptureArrivalState& actual, const CaptureArrivalState& expected) {
    EXPECT_NEAR(actual.ringProgress, expected.ringProgress, 1e-9);
    EXPECT_FLOAT_EQ(actual.ringOpacity, expected.ringOpacity);
    EXPECT_FLOAT_EQ(actual.frameOpacity, expected.frameOpacity);
    EXPECT_FLOAT_EQ(actual.sweepOpacity, expected.sweepOpacity);
    EXPECT_NEAR(actual.sweepAngle, expected.sweepAngle, 1e-9);
    EXPECT_NEAR(actual.imageScale, expected.imageScale, 1e-12);
    EXPECT_FLOAT_EQ(actual.flashOpacity, expected.flashOpacity);
}

TEST(CaptureArrivalStateTests, EaseOutIsLimitedAndRunsFromZeroToOne) {
    const struct {
        double x;
        double expected;
    } cases[] = {{0, 0}, {1, 1},   {-0.5, 0},
                 {7, 1}, {nan, 1}, {-std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(CaptureArrivalState::easeOut(c.x), c.expected);
    }
}

TEST(CaptureArrivalStateTests, EaseOutRisesFastThenSettles) {
    // Ease-out lies above the straight line and keeps rising.
    double previous = 0;
    for (double x = 0.05; x < 1; x += 0.05) {
        SCOPED_TRACE(x);
        const double y = CaptureArrivalState::easeOut(x);
        EXPECT_GT(y, x);
        EXPECT_GT(y, previous);
        EXPECT_LT(y, 1);
        previous = y;
    }
    // The curve's midpoint (parameter 0.5) is X = 0.3425, Y = 0.5.
    EXPECT_NEAR(CaptureArrivalState::easeOut(0.3425), 0.5, 1e-9);
}

TEST(CaptureArrivalStateTests, StartOfEachStyle) {
    const struct {
        const char* name;
        std::string style;
        Flags flags;
        CaptureArrivalState expected;
    } cases[] = {
        {"snap", "snap", {}, {1, 0, 0, 0, 0, 0.965, 0.6F}},
        {"snap with contrast", "snap", {.contrast = true}, {1, 0, 0, 0, 0, 0.965, 0.8F}},
        {"snapSweep", "snapSweep", {}, {0, 1, 0, 0, 0, 0.965, 0.6F}},
        {"unknown style sweeps", "sparkle", {}, {0, 1, 0, 0, 0, 0.965, 0.6F}},
        {"empty style sweeps", "", {}, {0, 1, 0, 0, 0, 0.965, 0.6F}},
        {"off", "off", {}, {1, 1, 1, 0, 0, 1, 0}},
        {"reduce motion", "snapSweep", {.reduceMotion = true}, {1, 1, 1, 0, 0, 1, 0}},
        {"reduce transparency", "snap", {.reduceTransparency = true}, {1, 0, 0, 0, 0, 0.965, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectState(at(0, c.style, c.flags), c.expected);
    }
}

TEST(CaptureArrivalStateTests, NegativeOrNaNTimeIsTheStart) {
    for (const std::string style : {"snap", "snapSweep", "off"}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(at(-3, style), at(0, style));
        EXPECT_EQ(at(nan, style), at(0, style));
    }
}

TEST(CaptureArrivalStateTests, EveryStyleEndsSettled) {
    for (const std::string style : {"snap", "snapSweep", "off", "other"}) {
        for (const double t : {CaptureArrivalState::duration, 5.0}) {
            SCOPED_TRACE(style + " at " + std::to_string(t));
            const auto state = at(t, style);
            EXPECT_EQ(state.ringProgress, 1);
            EXPECT_EQ(state.ringOpacity, 1);
            EXPECT_EQ(state.frameOpacity, 1);
            EXPECT_EQ(state.sweepOpacity, 0);
            EXPECT_NEAR(state.sweepAngle, fullTurn, 1e-12);
            EXPECT_EQ(state.imageScale, 1);
            EXPECT_EQ(state.flashOpacity, 0);
        }
    }
}

TEST(CaptureArrivalStateTests, StaticStylesNeverMove) {
    for (double t = 0; t < 1.3; t += 0.01) {
        SCOPED_TRACE(t);
        for (const auto& state : {at(t, "off"), at(t, "snap", {.reduceMotion = true}),
                                  at(t, "snapSweep", {.reduceMotion = true, .contrast = true})}) {
            EXPECT_EQ(state.ringProgress, 1);
            EXPECT_EQ(state.ringOpacity, 1);
            EXPECT_EQ(state.frameOpacity, 1);
            EXPECT_EQ(state.imageScale, 1);
            EXPECT_EQ(state.sweepOpacity, 0);
            EXPECT_EQ(state.flashOpacity, 0);
        }
    }
}

TEST(CaptureArrivalStateTests, TimelineOfSnapSweep) {
    // The frame is opaque at 0.2 s, the flash gone at 0.26 s, the image settled at 0.48 s.
    EXPECT_LT(at(0.19, "snapSweep").frameOpacity, 1);
    EXPECT_EQ(at(0.2, "snapSweep").frameOpacity, 1);
    EXPECT_GT(at(0.25, "snapSweep").flashOpacity, 0);
    EXPECT_EQ(at(0.26, "snapSweep").flashOpacity, 0);
    EXPECT_NE(at(0.47, "snapSweep").imageScale, 1);
    EXPECT_EQ(at(0.48, "snapSweep").imageScale, 1);
    // The spring overshoots 1 before it is cut.
    EXPECT_GT(at(0.2, "snapSweep").imageScale, 1);
    // The ring completes at 1.04 s; the beam is gone at 1.2 s.
    EXPECT_LT(at(1.0, "snapSweep").ringProgress, 1);
    EXPECT_EQ(at(1.05, "snapSweep").ringProgress, 1);
    EXPECT_GT(at(1.19, "snapSweep").sweepOpacity, 0);
    EXPECT_EQ(at(1.201, "snapSweep").sweepOpacity, 0);
}

TEST(CaptureArrivalStateTests, BeamPeakDependsOnAppearance) {
    const double peakTime = 0.12 + 0.0648;
    const struct {
        const char* name;
        Flags flags;
        float peak;
    } cases[] = {
        {"light", {}, 0.88F},
        {"dark", {.dark = true}, 0.95F},
        {"contrast", {.contrast = true}, 1.0F},
        {"reduce transparency", {.reduceTransparency = true, .dark = true}, 1.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(at(peakTime + 0.1, "snapSweep", c.flags).sweepOpacity, c.peak, 1e-6);
        EXPECT_LT(at(peakTime - 0.03, "snapSweep", c.flags).sweepOpacity, c.peak);
        EXPECT_EQ(at(0.12, "snapSweep", c.flags).sweepOpacity, 0);
    }
}

TEST(CaptureArrivalStateTests, SnapFadesTheRingInWithoutBeam) {
    EXPECT_GT(at(0.09, "snap").ringOpacity, 0);
    EXPECT_LT(at(0.09, "snap").ringOpacity, 1);
    EXPECT_EQ(at(0.18, "snap").ringOpacity, 1);
    for (double t = 0; t < 1.3; t += 0.02) {
        SCOPED_TRACE(t);
        EXPECT_EQ(at(t, "snap").ringProgress, 1);
        EXPECT_EQ(at(t, "snap").sweepOpacity, 0);
    }
}

TEST(CaptureArrivalStateTests, ReduceTransparencyNeverFlashes) {
    for (double t = 0; t < 0.3; t += 0.01) {
        SCOPED_TRACE(t);
        EXPECT_EQ(at(t, "snapSweep", {.reduceTransparency = true, .contrast = true}).flashOpacity,
                  0);
    }
}

TEST(CaptureArrivalStateTests, HoldEndsWhenTheStyleHasSettled) {
    EXPECT_EQ(CaptureArrivalState::hold("snap"), 0.48);
    EXPECT_EQ(CaptureArrivalState::hold("snapSweep"), 1.22);
    EXPECT_EQ(CaptureArrivalState::hold("anything"), 1.22);
    // Nothing visible changes after the hold of either style (the angle shows only with the beam).
    const auto visible = [](CaptureArrivalState state) {
        if (state.sweepOpacity == 0)
            state.sweepAngle = 0;
        return state;
    };
    for (const std::string style : {"snap", "snapSweep"}) {
        SCOPED_TRACE(style);
        const double hold = CaptureArrivalState::hold(style);
        EXPECT_EQ(visible(at(hold, style)), visible(at(hold + 1, style)));
        EXPECT_NE(visible(at(hold - 0.1, style)), visible(at(hold, style)));
    }
}

} // namespace
} // namespace vistrel
