#include "VistrelKit/Shot/ShotPressGesture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Effect = ShotPressGesture::Effect;
using Effects = ShotPressGesture::Effects;
using State = ShotPressGesture::State;

ShotPressGesture pressedAt(QPointF point, double now = 10, bool command = false,
                           bool locked = false) {
    ShotPressGesture gesture;
    EXPECT_EQ(gesture.press(point, now, command, locked, 1), Effects{Effect::prepare});
    return gesture;
}

TEST(ShotPressGesture, AQuickClickPreparesAndDropsThePreparationWithoutMoving) {
    ShotPressGesture gesture = pressedAt({50, 50});
    EXPECT_EQ(gesture.holdDeadline(), 10.25);
    EXPECT_EQ(gesture.timerFired(10.2), Effects{});
    EXPECT_EQ(gesture.mouseUp(), Effects{Effect::cancelPreparation});
    EXPECT_EQ(gesture.state(), State::idle);
    EXPECT_FALSE(gesture.holdDeadline());
    EXPECT_EQ(gesture.mouseUp(), Effects{}); // idle: nothing
}

TEST(ShotPressGesture, HoldingStillLiftsAndReleasingSettles) {
    ShotPressGesture gesture = pressedAt({50, 50});
    EXPECT_EQ(gesture.timerFired(10.25), Effects{Effect::lift});
    EXPECT_EQ(gesture.state(), State::lifted);
    EXPECT_FALSE(gesture.holdDeadline());
    EXPECT_EQ(gesture.timerFired(11), Effects{}); // fires once
    EXPECT_EQ(gesture.mouseUp(), (Effects{Effect::settle, Effect::cancelPreparation}));
}

TEST(ShotPressGesture, APlainDragMovesFromFourPointsAndFinishesOnRelease) {
    ShotPressGesture gesture = pressedAt({50, 50});
    EXPECT_EQ(gesture.drag({53.9, 50}, 10.1, false), Effects{});
    EXPECT_EQ(gesture.drag({54, 50}, 10.1, false),
              (Effects{Effect::cancelPreparation, Effect::move}));
    EXPECT_FALSE(gesture.holdDeadline());
    EXPECT_EQ(gesture.drag({80, 90}, 10.5, false), Effects{Effect::move});
    EXPECT_EQ(gesture.timerFired(11), Effects{}); // a move never lifts
    EXPECT_EQ(gesture.mouseUp(), (Effects{Effect::finishMove, Effect::cancelPreparation}));
}

TEST(ShotPressGesture, DistancesAreEuclidean) {
    ShotPressGesture gesture = pressedAt({0, 0});
    EXPECT_EQ(gesture.drag({2.8, 2.8}, 10.1, false), Effects{}); // 3.96
    EXPECT_EQ(gesture.drag({2.9, 2.9}, 10.1, false),
              (Effects{Effect::cancelPreparation, Effect::move}));
}

TEST(ShotPressGesture, ALiftedImageExportsThreePointsFromTheLiftPointAndTheSessionOwnsTheEnd) {
    ShotPressGesture gesture = pressedAt({50, 50});
    EXPECT_EQ(gesture.drag({51, 50}, 10.1, false), Effects{});
    ASSERT_EQ(gesture.timerFired(10.3), Effects{Effect::lift});
    EXPECT_EQ(gesture.drag({53.9, 50}, 10.4, false), Effects{}); // 2.9 from the lift point
    EXPECT_EQ(gesture.drag({54, 50}, 10.4, false), Effects{Effect::exportImage});
    EXPECT_EQ(gesture.state(), State::exporting);
    EXPECT_EQ(gesture.mouseUp(), Effects{});
    EXPECT_EQ(gesture.state(), State::exporting);
    gesture.sessionEnded();
    EXPECT_EQ(gesture.state(), State::idle);
}

TEST(ShotPressGesture, ADragAfterALateTimerLiftsAndExportsInOneAnswer) {
    ShotPressGesture gesture = pressedAt({50, 50});
    EXPECT_EQ(gesture.drag({50, 53}, 10.3, false), (Effects{Effect::lift, Effect::exportImage}));
    EXPECT_EQ(gesture.state(), State::exporting);

    ShotPressGesture small = pressedAt({50, 50});
    EXPECT_EQ(small.drag({50, 52}, 10.3, false), Effects{Effect::lift});
    EXPECT_EQ(small.state(), State::lifted);
}

TEST(ShotPressGesture, ACtrlPressNeverLiftsAndExportsAfterThreePoints) {
    ShotPressGesture gesture = pressedAt({50, 50}, 10, true);
    EXPECT_FALSE(gesture.holdDeadline());
    EXPECT_EQ(gesture.timerFired(20), Effects{});
    EXPECT_EQ(gesture.drag({52.9, 50}, 20, true), Effects{});
    EXPECT_EQ(gesture.drag({53, 50}, 20, true), Effects{Effect::exportImage});
}

TEST(ShotPressGesture, ALockedShotNeverMovesButExportsOrLifts) {
    ShotPressGesture early = pressedAt({50, 50}, 10, false, true);
    EXPECT_EQ(early.drag({53, 50}, 10.1, false), Effects{Effect::exportImage});

    ShotPressGesture late = pressedAt({50, 50}, 10, false, true);
    EXPECT_EQ(late.drag({50, 52}, 10.1, false), Effects{});
    EXPECT_EQ(late.timerFired(10.25), Effects{Effect::lift});
    EXPECT_EQ(late.drag({60, 52}, 10.4, false), Effects{Effect::exportImage});
    for (const ShotPressGesture::Effects& effects : {early.mouseUp(), late.mouseUp()}) {
        EXPECT_EQ(std::count(effects.begin(), effects.end(), Effect::move), 0);
    }
}

TEST(ShotPressGesture, CtrlDuringAPlainPressRemovesTheLiftAndTurnsADragIntoAnExport) {
    ShotPressGesture modifier = pressedAt({50, 50});
    EXPECT_EQ(modifier.commandChanged(true), Effects{});
    EXPECT_FALSE(modifier.holdDeadline());
    EXPECT_EQ(modifier.timerFired(11), Effects{});
    EXPECT_EQ(modifier.drag({53, 50}, 11, false), Effects{Effect::exportImage});

    ShotPressGesture held = pressedAt({50, 50});
    EXPECT_EQ(held.drag({53, 50}, 10.1, true), Effects{Effect::exportImage});

    ShotPressGesture released = pressedAt({50, 50});
    EXPECT_EQ(released.commandChanged(false), Effects{});
    EXPECT_EQ(released.holdDeadline(), 10.25);
}

TEST(ShotPressGesture, ADoubleClickEditsAfterEndingTheFirstPress) {
    ShotPressGesture gesture = pressedAt({50, 50});
    EXPECT_EQ(gesture.press({90, 90}, 10.1, false, false, 2),
              (Effects{Effect::cancelPreparation, Effect::edit}));
    EXPECT_EQ(gesture.state(), State::idle);
    EXPECT_EQ(gesture.drag({200, 200}, 10.2, false), Effects{}); // idle: the points do not matter
}

TEST(ShotPressGesture, CancellingEndsEachStateWithItsOwnEffects) {
    struct Case {
        const char* name;
        std::function<void(ShotPressGesture&)> reach;
        Effects expected;
    };
    const Case cases[] = {
        {"pressed", [](ShotPressGesture&) {}, {Effect::cancelPreparation}},
        {"moving",
         [](ShotPressGesture& g) {
             g.drag({60, 50}, 10.1, false);
         },
         {Effect::finishMove, Effect::cancelPreparation}},
        {"lifted",
         [](ShotPressGesture& g) { g.timerFired(10.3); },
         {Effect::settle, Effect::cancelPreparation}},
        {"exporting",
         [](ShotPressGesture& g) {
             g.drag({60, 50}, 10.1, true);
         },
         {Effect::cancelPreparation}},
    };
    for (const Case& item : cases) {
        ShotPressGesture gesture = pressedAt({50, 50});
        item.reach(gesture);
        EXPECT_EQ(gesture.cancel(), item.expected) << item.name;
        EXPECT_EQ(gesture.state(), State::idle) << item.name;
        EXPECT_FALSE(gesture.holdDeadline()) << item.name;
        EXPECT_EQ(gesture.cancel(), Effects{}) << item.name;
    }
}

} // namespace
} // namespace vistrel
