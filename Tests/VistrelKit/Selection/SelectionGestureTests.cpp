#include "VistrelKit/Selection/SelectionGesture.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

using Modifiers = SelectionGesture::Modifiers;

const Rect bounds(0, 0, 100, 100);

SelectionGesture begun(Point point, Modifiers modifiers = {}) {
    SelectionGesture gesture;
    gesture.begin(point, bounds, modifiers);
    return gesture;
}

TEST(SelectionGesture, AnchoredDragFollowsThePointerAndFlipsPastThePressPoint) {
    const struct {
        Point press;
        Point to;
        Rect expected;
    } cases[] = {
        {{10, 10}, {30, 50}, Rect(10, 10, 20, 40)},
        {{10, 10}, {0, 0}, Rect(0, 0, 10, 10)},
        {{50, 50}, {150, -20}, Rect(50, 0, 50, 50)},
        {{120, 40}, {120, 40}, Rect(100, 40, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        SelectionGesture gesture = begun(c.press);
        gesture.update(c.to);
        EXPECT_EQ(gesture.rect(), c.expected);
    }
}

TEST(SelectionGesture, FlippingKeepsTheOtherEdgeFixed) {
    SelectionGesture gesture = begun({10, 10});
    gesture.update({30, 50});
    gesture.update({0, 0});
    gesture.update({40, 20});
    EXPECT_EQ(gesture.rect(), Rect(10, 10, 30, 10));
}

TEST(SelectionGesture, ShiftLocksTheAxisOfTheFirstMovement) {
    SelectionGesture gesture = begun({10, 10}, Modifiers::shift());
    gesture.update({40, 20});
    EXPECT_EQ(gesture.lockedAxis(), SelectionGesture::Axis::horizontal);
    EXPECT_EQ(gesture.rect(), Rect(10, 10, 30, 0));
    gesture.update({40, 90});
    EXPECT_EQ(gesture.rect(), Rect(10, 10, 30, 0));

    gesture.setModifiers({});
    EXPECT_FALSE(gesture.lockedAxis());
    gesture.setModifiers(Modifiers::shift());
    gesture.update({40, 60});
    EXPECT_EQ(gesture.lockedAxis(), SelectionGesture::Axis::vertical);
}

TEST(SelectionGesture, ShiftTieLocksHorizontalAndNoMovementLocksNothing) {
    SelectionGesture still = begun({10, 10}, Modifiers::shift());
    still.update({10, 10});
    EXPECT_FALSE(still.lockedAxis());

    SelectionGesture tie = begun({10, 10}, Modifiers::shift());
    tie.update({30, 30});
    EXPECT_EQ(tie.lockedAxis(), SelectionGesture::Axis::horizontal);
    EXPECT_EQ(tie.rect(), Rect(10, 10, 20, 0));
}

TEST(SelectionGesture, OptionGrowsFromTheCentreUpToTheNearerBound) {
    SelectionGesture middle = begun({50, 50}, Modifiers::option());
    middle.update({60, 55});
    EXPECT_EQ(middle.rect(), Rect(40, 45, 20, 10));

    SelectionGesture nearEdge = begun({10, 50}, Modifiers::option());
    nearEdge.update({40, 50});
    EXPECT_EQ(nearEdge.rect(), Rect(0, 50, 20, 0));
}

TEST(SelectionGesture, SpaceMovesTheRectangleAndPinsItToTheBounds) {
    SelectionGesture gesture = begun({10, 10});
    gesture.update({30, 30});
    gesture.setModifiers(Modifiers::space());
    gesture.update({50, 40});
    EXPECT_EQ(gesture.rect(), Rect(30, 20, 20, 20));
    gesture.update({500, 500});
    EXPECT_EQ(gesture.rect(), Rect(80, 80, 20, 20));
}

TEST(SelectionGesture, ReleasingSpaceChoosesTheEdgesNearestThePointer) {
    // Right of and above the centre (40, 30): the upper-right corner follows.
    SelectionGesture upperRight = begun({10, 10});
    upperRight.update({30, 30});
    upperRight.setModifiers(Modifiers::space());
    upperRight.update({50, 40});
    ASSERT_EQ(upperRight.rect(), Rect(30, 20, 20, 20));
    upperRight.setModifiers({});
    upperRight.update({60, 40});
    EXPECT_EQ(upperRight.rect(), Rect(30, 20, 30, 20));

    // Left of and below the centre (40, 40): the upper-right corner (50, 50) stays.
    SelectionGesture lowerLeft = begun({50, 50});
    lowerLeft.update({30, 30});
    lowerLeft.setModifiers(Modifiers::space());
    lowerLeft.setModifiers({});
    lowerLeft.update({60, 60});
    EXPECT_EQ(lowerLeft.rect(), Rect(50, 50, 10, 10));
}

TEST(SelectionGesture, SpaceWinsOverOption) {
    SelectionGesture gesture = begun({10, 10});
    gesture.update({30, 30});
    gesture.setModifiers(Modifiers::space() | Modifiers::option());
    gesture.update({40, 40});
    EXPECT_EQ(gesture.rect(), Rect(20, 20, 20, 20));
}

TEST(SelectionGesture, UpdateWithoutModifiersKeepsTheCurrentOnes) {
    SelectionGesture gesture = begun({50, 50}, Modifiers::option());
    gesture.update({55, 55});
    EXPECT_EQ(gesture.modifiers(), Modifiers::option());
    EXPECT_EQ(gesture.rect(), Rect(45, 45, 10, 10));
    gesture.update({60, 60}, Modifiers{});
    EXPECT_TRUE(gesture.modifiers().isEmpty());
    // Back to anchoring from the re-baselined rectangle: its upper-right corner follows.
    EXPECT_EQ(gesture.rect(), Rect(45, 45, 15, 15));
}

TEST(SelectionGesture, FinishAndCancel) {
    SelectionGesture idle;
    EXPECT_EQ(idle.finish({1, 1}), std::nullopt);

    SelectionGesture click = begun({10, 10});
    EXPECT_EQ(click.finish({10, 10}), Rect(10, 10, 0, 0));
    EXPECT_FALSE(click.isDragging());
    EXPECT_EQ(click.rect(), Rect(10, 10, 0, 0));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    SelectionGesture drag = begun({10, 10});
    EXPECT_EQ(drag.finish({nan, 5}), std::nullopt);
    EXPECT_TRUE(drag.isDragging());
    drag.cancel();
    EXPECT_FALSE(drag.isDragging());
    EXPECT_FALSE(drag.rect());
}

TEST(SelectionGesture, InvalidBeginsLeaveTheGestureIdle) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        Point point;
        Rect bounds;
    } cases[] = {
        {{infinity, 0}, bounds},
        {{0, 0}, Rect(0, 0, 0, 100)},
        {{0, 0}, Rect(0, 0, 100, -5)},
        {{0, 0}, Rect(0, infinity, 100, 100)},
    };
    for (const auto& c : cases) {
        SelectionGesture gesture;
        gesture.begin(c.point, c.bounds, {});
        EXPECT_FALSE(gesture.isDragging());
        EXPECT_FALSE(gesture.rect());
        gesture.update({5, 5});
        EXPECT_FALSE(gesture.rect());
    }
}

} // namespace
} // namespace vistrel
