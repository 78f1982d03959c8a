#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Shot/ReferencePinState.h"
#include "VistrelKit/Shot/ShotPlacement.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

const ShotScreen screen{{0, 0, 1440, 900}, {0, 25, 1440, 875}, 2, 1};

TEST(ShotPlacement, ARememberedFrameIsHeldWithinTheVisibleFrameFromItsOrigin) {
    const auto remembered =
        ShotPlacement::rememberedFrame(ShotPlacement::placementValue({100, 200, 5000, 5000}));
    ASSERT_TRUE(remembered);
    const ImagePlacement placement =
        ShotPlacement::restored(*remembered, {2000, 1000}, screen.visibleFrame);
    EXPECT_EQ(placement.desiredImageSize, (Size{1440, 805}));
    EXPECT_EQ(placement.center, (Point{100 + 720, 200 + 402.5}));
    EXPECT_DOUBLE_EQ(placement.displayScale, 1440.0 / 2000);
}

// Visible frame (0, 25)-(1440, 900), y up; a bar of 300 x 40.
TEST(ShotPlacement, AWholeDisplayShotHasItsToolbarAboveTheImage) {
    using ShotPlacement::BarPosition;
    const struct {
        const char* name;
        Rect image;
        BarPosition position;
        Rect expected;
    } cases[] = {
        {"room below", {400, 300, 600, 400}, BarPosition::belowWhereItFits, {550, 250, 300, 40}},
        {"no room below", {400, 40, 600, 400}, BarPosition::belowWhereItFits, {550, 450, 300, 40}},
        {"whole display with room below",
         {400, 300, 600, 400},
         BarPosition::aboveImage,
         {550, 710, 300, 40}},
        {"whole display at the right edge",
         {1300, 300, 400, 300},
         BarPosition::aboveImage,
         {1140, 610, 300, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShotPlacement::toolbarFrame(c.image, {300, 40}, screen.visibleFrame, c.position),
                  c.expected);
    }
}

TEST(ShotPlacement, MalformedRememberedFramesAreIgnored) {
    const UserDefaultsObject zeroWidth{{"x", 1.0}, {"y", 2.0}, {"w", 0.0}, {"h", 5.0}};
    const UserDefaultsObject missing{{"x", 1.0}, {"y", 2.0}, {"w", 3.0}};
    const UserDefaultsObject text{{"x", 1.0}, {"y", 2.0}, {"w", 3.0}, {"h", "4"}};
    for (const UserDefaultsObject& value : {zeroWidth, missing, text}) {
        EXPECT_FALSE(ShotPlacement::rememberedFrame(UserDefaultsValue(value)));
    }
    EXPECT_FALSE(ShotPlacement::rememberedFrame(UserDefaultsValue(3.0)));
    EXPECT_FALSE(ShotPlacement::rememberedFrame(std::nullopt));
}

TEST(ShotPlacement, ACaptureKeepsItsRegionAndAnOpenedShotFitsTheScreen) {
    ShotPlacement::Request capture;
    capture.renderedSize = {600, 300};
    capture.captureFrame = Rect{100, 200, 300, 150};
    capture.keepsCapturePlacement = true;
    capture.screens = {screen};
    const ImagePlacement captured = ShotPlacement::initial(capture);
    EXPECT_EQ(captured.desiredImageSize, (Size{300, 150}));
    EXPECT_EQ(captured.center, (Point{250, 275}));
    EXPECT_DOUBLE_EQ(captured.displayScale, 0.5);

    ShotPlacement::Request opened;
    opened.renderedSize = {4000, 1000};
    opened.screens = {screen};
    opened.mouse = {10, 10};
    const ImagePlacement fitted = ShotPlacement::initial(opened);
    EXPECT_DOUBLE_EQ(fitted.displayScale, 800.0 / 4000); // at most 800 points wide
    EXPECT_EQ(fitted.center, (Point{720, 25 + 437.5 + 25}));
}

TEST(ShotPlacement, AnImageTooLargeForTheScreenShrinksAndMovesInside) {
    const auto fitted = ShotPlacement::constrained({-100, 0, 2880, 100}, screen.visibleFrame);
    ASSERT_TRUE(fitted.scaleFactor);
    EXPECT_DOUBLE_EQ(*fitted.scaleFactor, 0.5);
    EXPECT_EQ(fitted.imageFrame, (Rect{0, 25 + 437.5 - 25, 1440, 50}));
    const auto moved = ShotPlacement::constrained({1400, -50, 100, 100}, screen.visibleFrame);
    EXPECT_FALSE(moved.scaleFactor);
    EXPECT_EQ(moved.imageFrame, (Rect{1340, 25, 100, 100}));
}

TEST(ReferencePinState, RestoringInteractionRaisesOpacityAndClearsTheFlags) {
    EXPECT_EQ((ReferencePinState{0.35, true, true}.restoringInteraction()),
              (ReferencePinState{0.6, false, false}));
    EXPECT_EQ((ReferencePinState{0.85, true, false}.restoringInteraction()),
              (ReferencePinState{0.85, false, false}));
    EXPECT_EQ((ReferencePinState{std::nan(""), false, false}.restoringInteraction().opacity), 0.6);
}

TEST(ReferencePinState, ValidationAcceptsOnlyFiniteOpacitiesInRange) {
    for (const double good : {0.15, 0.6, 1.0}) {
        EXPECT_TRUE(ReferencePinState{good}.validated());
    }
    for (const double bad : {0.1, 1.01, std::nan(""), double(INFINITY)}) {
        EXPECT_FALSE(ReferencePinState{bad}.validated());
    }
}

TEST(ReferencePinState, JsonHoldsExactlyTheThreeKeysAndNeedsThemAll) {
    const ReferencePinState state{0.35, true, false};
    const Json json = state.toJson();
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(ReferencePinState::fromJson(json), state);
    Json partial = json;
    partial.erase("clickThrough");
    EXPECT_THROW(ReferencePinState::fromJson(partial), JsonDecodeError);
}

} // namespace
} // namespace vistrel
