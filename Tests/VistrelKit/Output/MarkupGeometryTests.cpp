#include "VistrelKit/Output/MarkupGeometry.h"

#include "VistrelKit/Document/DocumentFixtures.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Points = std::vector<PixelPoint>;

const Points straightCurve = {{0, 0}, {30, 0}, {70, 0}, {100, 0}};

void expectNear(PixelPoint actual, PixelPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(MarkupGeometryTests, DefaultCubicBowsTheChordByABoundedAmount) {
    const Points short_ = MarkupGeometry::defaultCubic({0, 0}, {100, 0});
    ASSERT_EQ(short_.size(), 4u);
    expectNear(short_[1], {100.0 / 3, 22});
    expectNear(short_[2], {200.0 / 3, 22});
    EXPECT_EQ(short_[3], (PixelPoint{100, 0}));

    const Points long_ = MarkupGeometry::defaultCubic({0, 0}, {1000, 0});
    EXPECT_DOUBLE_EQ(long_[1].y, 160);

    EXPECT_EQ(MarkupGeometry::defaultCubic({5, 6}, {5, 6}), Points(4, PixelPoint{5, 6}));
}

TEST(MarkupGeometryTests, InvalidCurvesHaveNoShape) {
    const Points cases[] = {
        {{0, 0}, {50, 0}, {100, 0}},
        {{0, 0}, {30, 0}, {70, 0}, {100, 0}, {120, 0}},
        {{0, 0}, {30, 0}, {70, 0}, {1'000'000.5, 0}},
        {{0, 0}, {30, std::numeric_limits<double>::quiet_NaN()}, {70, 0}, {100, 0}},
    };
    for (const Points& points : cases) {
        SCOPED_TRACE(points.size());
        EXPECT_FALSE(MarkupGeometry::cubicBounds(points));
        EXPECT_FALSE(MarkupGeometry::cubicPath(points));
        EXPECT_FALSE(MarkupGeometry::cubicArrowWings(points, 2));
        EXPECT_FALSE(MarkupGeometry::cubicHit(points, {50, 0}, 2, ArrowHead::open, 10));
    }
    const Points atTheLimit = {{0, 0}, {30, 0}, {70, 0}, {1'000'000, 0}};
    EXPECT_TRUE(MarkupGeometry::cubicBounds(atTheLimit));
    EXPECT_FALSE(MarkupGeometry::cubicPath(straightCurve, std::numeric_limits<double>::infinity()));
}

TEST(MarkupGeometryTests, CubicPathFlipsYForAGivenHeight) {
    const QPainterPath path = *MarkupGeometry::cubicPath(straightCurve, 50.0);
    EXPECT_EQ(path.elementAt(0).y, 50);
    EXPECT_EQ(path.currentPosition(), QPointF(100, 50));
}

TEST(MarkupGeometryTests, ArrowWingsScaleWithTheLineWidth) {
    const auto thin = MarkupGeometry::cubicArrowWings(straightCurve, 2).value();
    expectNear(thin.left, {100 - 12 * std::cos(std::numbers::pi / 6), 6});
    expectNear(thin.right, {100 - 12 * std::cos(std::numbers::pi / 6), -6});
    expectNear(thin.notch, {100 - 0.65 * 12, 0});

    const auto thick = MarkupGeometry::cubicArrowWings(straightCurve, 10).value();
    expectNear(thick.notch, {74, 0});
    EXPECT_NEAR(std::hypot(thick.left.x - 100, thick.left.y), 40, 1e-9);

    EXPECT_FALSE(MarkupGeometry::cubicArrowWings(straightCurve, 0.4));
    EXPECT_FALSE(MarkupGeometry::cubicArrowWings(straightCurve, 1025));
}

TEST(MarkupGeometryTests, ArrowDirectionFallsBackToEarlierPoints) {
    // The last three points coincide: the direction comes from the first point, diagonally.
    const auto wings =
        MarkupGeometry::cubicArrowWings(Points{{0, 0}, {50, 50}, {50, 50}, {50, 50}}, 2);
    ASSERT_TRUE(wings);
    const double diagonal = std::numbers::pi / 4;
    expectNear(wings->notch, {50 - 7.8 * std::cos(diagonal), 50 - 7.8 * std::sin(diagonal)});

    const Points still(4, PixelPoint{5, 5});
    EXPECT_FALSE(MarkupGeometry::cubicArrowWings(still, 2));
    EXPECT_FALSE(MarkupGeometry::cubicHit(still, {5, 5}, 2, ArrowHead::open, 10));
}

TEST(MarkupGeometryTests, CalloutShapesNeedATextBoxOfPositiveSize) {
    const Points callout = {{300, 10}, {100, 100}, {200, 150}};
    EXPECT_EQ(MarkupGeometry::calloutTextRect(callout), (PixelRect{100, 100, 100, 50}));
    EXPECT_EQ(MarkupGeometry::calloutBounds(callout), (PixelRect{100, 10, 200, 140}));
    const Points flat = {{300, 10}, {100, 100}, {100, 150}};
    EXPECT_FALSE(MarkupGeometry::calloutTextRect(flat));
    EXPECT_FALSE(MarkupGeometry::calloutBounds(flat));
}

TEST(MarkupGeometryTests, CalloutConnectorLeavesTheBubbleClearOfItsCorners) {
    const PixelRect box{100, 100, 100, 50}; // padded by 10: (90, 90)-(210, 160)
    const struct {
        const char* name;
        PixelPoint anchor;
        std::optional<PixelPoint> expected;
    } cases[] = {
        {"inside the padding", {150, 155}, std::nullopt},
        {"straight below", {150, 400}, PixelPoint{150, 160}},
        {"far right, slightly above", {2000, 100}, PixelPoint{210, 125 - 25.0 * 60 / 1850}},
        {"up and right, kept off the top-right corner", {310, 25}, PixelPoint{202, 90}},
        {"left and down, kept off the bottom-left corner", {50, 175}, PixelPoint{90, 152}},
        {"not finite", {std::numeric_limits<double>::infinity(), 0}, std::nullopt},
        {"beyond the limit", {2'000'000, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto connector = MarkupGeometry::calloutConnector(c.anchor, box, 10, 8);
        ASSERT_EQ(connector.has_value(), c.expected.has_value());
        if (connector)
            expectNear(*connector, *c.expected);
    }
    EXPECT_FALSE(MarkupGeometry::calloutConnector({0, 0}, box, -1, 0));
    EXPECT_FALSE(MarkupGeometry::calloutConnector({0, 0}, {100, 100, 0, 50}, 0, 0));
}

TEST(MarkupGeometryTests, CalloutConnectorWithARadiusOfHalfTheBubbleSitsMidEdge) {
    // Far from the origin, the rounded ends of the corner range cross by one unit in the last
    // place; the connector still sits in the middle of the bottom edge.
    const double padding = 6.7311984734187561e-08;
    const PixelRect box{549356.29711667262 + padding, 0, 3.6028457354877288, 3.6028457354877288};
    const auto connector = MarkupGeometry::calloutConnector({box.x + 1.8, 500}, box, padding, 4096);
    ASSERT_TRUE(connector);
    expectNear(*connector, {box.x + box.width / 2, box.height + padding});
}

TEST(MarkupGeometryTests, CubicHitCoversShaftAndHead) {
    const struct {
        const char* name;
        PixelPoint point;
        ArrowHead head;
        double tolerance;
        bool hit;
    } cases[] = {
        {"on the shaft", {50, 0.9}, ArrowHead::open, 0, true},
        {"beside the shaft", {50, 1.1}, ArrowHead::open, 0, false},
        {"within tolerance", {50, 3}, ArrowHead::open, 2.5, true},
        {"negative tolerance", {50, 0}, ArrowHead::open, -1, false},
        {"on an open barb", {94.8, 3}, ArrowHead::open, 0, true},
        {"inside an open head", {92, 3}, ArrowHead::open, 0, false},
        {"inside a triangle", {92, 3}, ArrowHead::triangle, 0, true},
        {"inside a triangle's back", {90, 3}, ArrowHead::triangle, 0, true},
        {"inside a sharp head's notch", {90, 3}, ArrowHead::sharp, 0, false},
        {"inside a sharp head", {95, 2}, ArrowHead::sharp, 0, true},
        {"beyond the tip", {103, 0}, ArrowHead::triangle, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkupGeometry::cubicHit(straightCurve, c.point, 2, c.head, c.tolerance), c.hit);
    }
}

TEST(MarkupGeometryTests, SmoothedPenPathRoundsCornersByTheStrength) {
    const Points corner = {{0, 0}, {100, 0}, {100, 100}};
    const QPainterPath plain = MarkupGeometry::smoothedPenPath(corner, 0).value();
    EXPECT_EQ(plain.elementCount(), 3);
    EXPECT_EQ(plain.elementAt(1).type, QPainterPath::LineToElement);
    EXPECT_EQ(QPointF(plain.elementAt(1)), QPointF(100, 0));

    const QPainterPath smooth = MarkupGeometry::smoothedPenPath(corner, 1).value();
    EXPECT_EQ(QPointF(smooth.elementAt(1)), QPointF(75, 0));
    EXPECT_EQ(smooth.currentPosition(), QPointF(100, 100));
    EXPECT_FALSE(MarkupGeometry::strokeContains(smooth, {100, 0}, 2));
    EXPECT_TRUE(MarkupGeometry::strokeContains(smooth, {93.75, 6.25}, 0.01));

    const QPainterPath flipped = MarkupGeometry::smoothedPenPath(corner, 1, 100.0).value();
    EXPECT_EQ(QPointF(flipped.elementAt(0)), QPointF(0, 100));
    EXPECT_EQ(flipped.currentPosition(), QPointF(100, 0));

    const QPainterPath single = MarkupGeometry::smoothedPenPath(Points{{4, 5}}, 1).value();
    EXPECT_EQ(single.elementCount(), 1);
    EXPECT_FALSE(MarkupGeometry::strokeContains(single, {4, 5}, 10));
}

TEST(MarkupGeometryTests, SmoothedPenPathRefusesInputOutOfRange) {
    const Points corner = {{0, 0}, {100, 0}, {100, 100}};
    const struct {
        const char* name;
        Points points;
        double strength;
        std::optional<double> height;
    } cases[] = {
        {"strength 1.5", corner, 1.5, std::nullopt},
        {"negative strength", corner, -0.1, std::nullopt},
        {"no points", {}, 0.5, std::nullopt},
        {"100,001 points", Points(100'001, PixelPoint{1, 1}), 0.5, std::nullopt},
        {"coordinate past the limit", {{0, 1'000'001}}, 0.5, std::nullopt},
        {"height not finite", corner, 0.5, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = MarkupGeometry::smoothedPenPath(c.points, c.strength, c.height);
        ASSERT_FALSE(path.hasValue());
        EXPECT_EQ(path.error(), DocumentFailure::invalid);
    }
    EXPECT_TRUE(MarkupGeometry::smoothedPenPath(Points(100'000, PixelPoint{1, 1}), 0.5));
}

TEST(MarkupGeometryTests, SmoothedPenPathStopsInACancelledTask) {
    const testing::TaskScope cancelled;
    EXPECT_THROW((void)MarkupGeometry::smoothedPenPath(straightCurve, 0.5), CancellationError);
}

} // namespace
} // namespace vistrel
