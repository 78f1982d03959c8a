#include "VistrelKit/Selection/SelectionFrameGate.h"
#include "VistrelKit/Selection/SelectionLayerGeometry.h"
#include "VistrelKit/Selection/SelectionLoupeGeometry.h"
#include "VistrelKit/Selection/SelectionPanelPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace vistrel {
namespace {

TEST(SelectionLayerGeometry, UnderlayAndBorderSitOnDevicePixels) {
    const Rect rect(10, 10, 100, 50);
    EXPECT_EQ(SelectionLayerGeometry::underlay(rect, 2), Rect(9.5, 9.5, 101, 51));
    EXPECT_EQ(SelectionLayerGeometry::border(rect, 2), Rect(10.25, 10.25, 99.5, 49.5));
    EXPECT_EQ(SelectionLayerGeometry::underlay(rect, 1), Rect(9, 9, 102, 52));
    EXPECT_EQ(SelectionLayerGeometry::border(rect, 1), Rect(10.5, 10.5, 99, 49));
}

TEST(SelectionLayerGeometry, CornerArmsAreAThirdOfTheShorterSideCappedAtNine) {
    const struct {
        Rect rect;
        double arm;
    } cases[] = {{Rect(0, 0, 300, 12), 4}, {Rect(10, 20, 300, 200), 9}};
    for (const auto& c : cases) {
        const QPainterPath path = SelectionLayerGeometry::corners(c.rect);
        ASSERT_EQ(path.elementCount(), 12);
        // Bottom-left mark: (minX, minY + L), (minX, minY), (minX + L, minY).
        EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(c.rect.minX(), c.rect.minY() + c.arm));
        EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(c.rect.minX(), c.rect.minY()));
        EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(c.rect.minX() + c.arm, c.rect.minY()));
        // Top-right mark ends at (maxX - L, maxY).
        EXPECT_EQ(QPointF(path.elementAt(11)), QPointF(c.rect.maxX() - c.arm, c.rect.maxY()));
        EXPECT_TRUE(path.elementAt(3).isMoveTo());
    }
    // Zero arms: the marks collapse to their corners and draw nothing.
    EXPECT_EQ(SelectionLayerGeometry::corners(Rect(0, 0, 0, 50)).length(), 0);
}

TEST(SelectionLayerGeometry, BadgeGoesBelowTheSelectionOrInsideIt) {
    const Rect bounds(0, 0, 1000, 800);
    const struct {
        Rect selection;
        Rect expected;
    } cases[] = {
        {Rect(100, 40, 200, 100), Rect(161, 8, 78, 25)},
        {Rect(100, 20, 200, 100), Rect(161, 28, 78, 25)},
        {Rect(100, 0, 200, 800), Rect(161, 8, 78, 25)},
        {Rect(990, 40, 10, 100), Rect(914, 8, 78, 25)},
        // Only the visible part counts: it starts at y = 0, so the badge goes inside.
        {Rect(100, -60, 200, 100), Rect(161, 8, 78, 25)},
        {Rect(-100, 200, 200, 100), Rect(11, 168, 78, 25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection.minX() << "," << c.selection.minY());
        EXPECT_EQ(SelectionLayerGeometry::badge(c.selection, bounds, 60), c.expected);
    }
}

TEST(SelectionLayerGeometry, DimPathLeavesTheSelectionClear) {
    const Rect bounds(0, 0, 100, 100);
    const QPainterPath path = SelectionLayerGeometry::dimPath(bounds, Rect(20, 20, 30, 30));
    EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
    EXPECT_TRUE(path.contains(QPointF(5, 5)));
    EXPECT_FALSE(path.contains(QPointF(30, 30)));
    const QPainterPath whole = SelectionLayerGeometry::dimPath(bounds, bounds);
    EXPECT_FALSE(whole.contains(QPointF(50, 50)));
}

TEST(SelectionFrameGate, AConfirmationWaitsForTheImageOnce) {
    SelectionFrameGate gate;
    EXPECT_FALSE(gate.requestFinish());
    EXPECT_TRUE(gate.receive());
    EXPECT_FALSE(gate.receive());
    EXPECT_TRUE(gate.requestFinish());
    EXPECT_TRUE(gate.requestFinish());
}

TEST(SelectionFrameGate, WithdrawnAndCancelledConfirmationsNeverFinish) {
    SelectionFrameGate withdrawn;
    withdrawn.requestFinish();
    withdrawn.clearFinish();
    EXPECT_FALSE(withdrawn.receive());
    EXPECT_TRUE(withdrawn.isReady);

    SelectionFrameGate cancelled;
    cancelled.requestFinish();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.receive());
    EXPECT_FALSE(cancelled.isReady);
    EXPECT_FALSE(cancelled.requestFinish());
}

TEST(SelectionPanelPool, CreatesOncePerKeyUntilInvalidated) {
    SelectionPanelPool<std::uint32_t, std::shared_ptr<int>> pool;
    int created = 0;
    const auto make = [&] { return std::make_shared<int>(++created); };
    const auto first = pool.panel(7, make);
    EXPECT_EQ(pool.panel(7, make), first);
    EXPECT_EQ(created, 1);
    pool.invalidate();
    EXPECT_NE(pool.panel(7, make), first);
    EXPECT_EQ(created, 2);
}

TEST(SelectionLoupeGeometry, PixelUnderThePointIsClampedToTheImage) {
    const Rect bounds(0, 0, 100, 50);
    const PixelSize image{200, 100};
    const struct {
        Point point;
        PixelPoint expected;
    } cases[] = {
        {{10.4, 49.9}, {20, 0}}, {{0, 50}, {0, 0}},       {{100, 0}, {199, 99}},
        {{-30, 80}, {0, 0}},     {{130, -10}, {199, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(SelectionLoupeGeometry::pixel(c.point, bounds, image), c.expected);
    }
}

TEST(SelectionLoupeGeometry, FrameFlipsAtTheRightAndBottomEdges) {
    const Rect visible(0, 0, 1000, 800);
    const Size size{180, 166};
    const struct {
        Point point;
        Rect expected;
    } cases[] = {
        {{400, 400}, Rect(424, 210, 180, 166)},
        {{900, 400}, Rect(696, 210, 180, 166)},
        {{400, 100}, Rect(424, 124, 180, 166)},
        {{990, 790}, Rect(786, 600, 180, 166)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(SelectionLoupeGeometry::frame(c.point, size, visible), c.expected);
    }
    // Larger than the visible area: the upper limit wins.
    EXPECT_EQ(SelectionLoupeGeometry::frame({50, 50}, size, Rect(0, 0, 100, 100)),
              Rect(-80, -66, 180, 166));
}

TEST(SelectionLoupeGeometry, VisibleOnlyWhenEveryConditionHolds) {
    const SelectionLoupeGeometry::Visibility shown{true, true, false, false, true};
    EXPECT_TRUE(SelectionLoupeGeometry::isVisible(shown));
    for (int broken = 0; broken < 5; ++broken) {
        auto v = shown;
        bool* fields[] = {&v.enabled, &v.region, &v.recording, &v.moving, &v.active};
        *fields[broken] = !*fields[broken];
        EXPECT_FALSE(SelectionLoupeGeometry::isVisible(v)) << broken;
    }
}

} // namespace
} // namespace vistrel
