#include "VistrelKit/Document/AnnotationGeometry.h"

#include "VistrelKit/Document/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

struct Shape {
    AnnotationKind kind;
    std::vector<PixelPoint> points;
    double lineWidth = 2;
    ShapeFillStyle fill = ShapeFillStyle::outline;
    void (*style)(AnnotationAppearance&) = nullptr;
};

Annotation shaped(const Shape& shape) {
    Annotation annotation(shape.kind);
    annotation.points = shape.points;
    annotation.lineWidth = shape.lineWidth;
    annotation.fillStyle = shape.fill;
    if (shape.style != nullptr)
        shape.style(annotation.appearance);
    return annotation;
}

constexpr double infinity = std::numeric_limits<double>::infinity();

const std::vector<PixelPoint> curve = {{0, 0}, {30, -40}, {70, -40}, {100, 0}};
const std::vector<PixelPoint> straightCurve = {{0, 0}, {30, 0}, {70, 0}, {100, 0}};
// Anchor below the text box (100, 100)-(200, 150).
const std::vector<PixelPoint> callout = {{150, 250}, {100, 100}, {200, 150}};

TEST(AnnotationGeometryTests, BoundsSpanThePointsOrTheShapeOfCurvesAndCallouts) {
    const struct {
        const char* name;
        Shape shape;
        PixelRect expected;
    } cases[] = {
        {"no points", {AnnotationKind::arrow, {}}, {0, 0, 0, 0}},
        {"one point", {AnnotationKind::line, {{10, 20}}}, {10, 20, 1, 1}},
        {"horizontal line", {AnnotationKind::line, {{5, 7}, {105, 7}}}, {5, 7, 100, 1}},
        {"reversed corners", {AnnotationKind::rectangle, {{50, 40}, {10, 0}}}, {10, 0, 40, 40}},
        {"line width not added",
         {AnnotationKind::rectangle, {{0, 0}, {10, 10}}, 40},
         {0, 0, 10, 10}},
        {"callout joins its anchor", {AnnotationKind::callout, callout}, {100, 100, 100, 150}},
        {"invalid callout spans its points",
         {AnnotationKind::callout, {{0, 0}, {100, 100}, {100, 150}}},
         {0, 0, 100, 150}},
        {"straight curve is one pixel high",
         {AnnotationKind::curvedArrow, straightCurve},
         {0, 0, 100, 1}},
        {"three-point curve spans its points",
         {AnnotationKind::curvedArrow, {{0, 0}, {50, 50}, {100, 0}}},
         {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnnotationGeometry::bounds(shaped(c.shape)), c.expected);
    }
}

TEST(AnnotationGeometryTests, CurveBoundsFollowTheCurveNotItsControlPoints) {
    const PixelRect box = AnnotationGeometry::bounds(shaped({AnnotationKind::curvedArrow, curve}));
    EXPECT_DOUBLE_EQ(box.x, 0);
    EXPECT_DOUBLE_EQ(box.width, 100);
    EXPECT_NEAR(box.y, -30, 1e-9); // the curve's peak: 3/4 of the control height
    EXPECT_NEAR(box.height, 30, 1e-9);
}

TEST(AnnotationGeometryTests, TextBoundsOfACalloutAreItsTextBox) {
    EXPECT_EQ(AnnotationGeometry::textBounds(shaped({AnnotationKind::callout, callout})),
              (PixelRect{100, 100, 100, 50}));
    EXPECT_EQ(AnnotationGeometry::textBounds(
                  shaped({AnnotationKind::callout, {{0, 0}, {10, 10}, {5, 20}}})),
              PixelRect{});
    EXPECT_EQ(AnnotationGeometry::textBounds(shaped({AnnotationKind::text, {{1, 2}, {11, 22}}})),
              (PixelRect{1, 2, 10, 20}));
}

TEST(AnnotationGeometryTests, TranslateMovesOnlyThePoints) {
    Annotation magnifier = shaped({AnnotationKind::magnifier, {{10, 10}, {20, 30}}});
    magnifier.magnifierSource = PixelPoint{5, 5};
    AnnotationGeometry::translate(magnifier, 3, -2);
    EXPECT_EQ(magnifier.points, (std::vector<PixelPoint>{{13, 8}, {23, 28}}));
    EXPECT_EQ(magnifier.magnifierSource, (PixelPoint{5, 5}));

    Annotation empty = shaped({AnnotationKind::pen, {}});
    AnnotationGeometry::translate(empty, 3, -2);
    EXPECT_TRUE(empty.points.empty());
}

TEST(AnnotationGeometryTests, HitTestFollowsEachKindsShape) {
    const auto smooth = [](AnnotationAppearance& a) { a.penSmoothing = 1; };
    const auto strokeHighlight = [](AnnotationAppearance& a) {
        a.highlightStyle = HighlightStyle::stroke;
    };
    const auto triangle = [](AnnotationAppearance& a) { a.arrowHead = ArrowHead::triangle; };
    const auto insideAnchor = std::vector<PixelPoint>{{150, 120}, {100, 100}, {200, 150}};
    const Shape outlineRect{AnnotationKind::rectangle, {{0, 0}, {100, 50}}};
    const Shape solidRect{AnnotationKind::rectangle, {{0, 0}, {100, 50}}, 2, ShapeFillStyle::solid};
    const Shape outlineEllipse{AnnotationKind::ellipse, {{0, 0}, {100, 100}}};
    const Shape solidEllipse{
        AnnotationKind::ellipse, {{0, 0}, {100, 100}}, 2, ShapeFillStyle::solid};
    const Shape dot{AnnotationKind::line, {{10, 20}}, 4};
    const Shape arrow{AnnotationKind::arrow, {{0, 0}, {100, 0}}};
    const Shape text{AnnotationKind::text, {{0, 0}, {100, 50}}, 10};
    // A right angle whose smoothed corner cuts inside (100, 0).
    const Shape smoothPen{
        AnnotationKind::pen, {{0, 0}, {100, 0}, {100, 100}}, 2, ShapeFillStyle::outline, smooth};
    const Shape sharpPen{AnnotationKind::pen, {{0, 0}, {100, 0}, {100, 100}}};
    // A click with the pen: two samples at one place, stroked as a round dot.
    const Shape smoothDot{
        AnnotationKind::pen, {{10, 10}, {10, 10}}, 2, ShapeFillStyle::outline, smooth};

    const struct {
        const char* name;
        Shape shape;
        PixelPoint point;
        double tolerance;
        bool hit;
    } cases[] = {
        {"empty arrow", {AnnotationKind::arrow, {}}, {0, 0}, 10, false},
        {"empty stroke highlight",
         {AnnotationKind::highlight, {}, 2, {}, strokeHighlight},
         {0, 0},
         10,
         false},
        {"empty pen", {AnnotationKind::pen, {}}, {0, 0}, 10, false},
        {"dot at its reach", dot, {15, 20}, 3, true},
        {"dot beyond its reach", dot, {15.01, 20}, 3, false},
        {"outline band inside", outlineRect, {50, 48}, 4, true},
        {"outline grown minimum edge", outlineRect, {50, -5}, 4, true},
        {"outline grown maximum edge", outlineRect, {50, 55}, 4, false},
        {"outline centre", outlineRect, {50, 25}, 4, false},
        {"solid centre", solidRect, {50, 25}, 4, true},
        {"tiny outline is all band",
         {AnnotationKind::rectangle, {{0, 0}, {4, 4}}},
         {2, 2},
         4,
         true},
        {"text ignores its line width", text, {-4, 25}, 3, false},
        {"text within tolerance", text, {-3, 25}, 3, true},
        {"negative tolerance shrinks text", text, {1, 25}, -2, false},
        {"negative tolerance keeps text centre", text, {50, 25}, -2, true},
        {"rectangle highlight like text",
         {AnnotationKind::highlight, {{0, 0}, {100, 50}}, 30},
         {-5, 25},
         0,
         false},
        {"stroke highlight along its line",
         {AnnotationKind::highlight, {{0, 0}, {100, 0}}, 30, {}, strokeHighlight},
         {50, 14},
         0,
         true},
        {"outline ellipse right edge", outlineEllipse, {100, 50}, 0, true},
        {"outline ellipse near the top", outlineEllipse, {50.5, 0.5}, 0, true},
        {"outline ellipse centre", outlineEllipse, {50, 50}, 0, false},
        {"solid ellipse centre", solidEllipse, {50, 50}, 0, true},
        {"solid ellipse corner", solidEllipse, {2, 2}, 0, false},
        {"arrow wing", arrow, {89.6, 6}, 0.5, true},
        {"arrow beside the shaft", arrow, {50, 6}, 0.5, false},
        {"sharp pen corner", sharpPen, {100, 0}, 0, true},
        {"smoothed pen cuts the corner", smoothPen, {100, 0}, 0, false},
        {"smoothed pen on its rounded corner", smoothPen, {93.75, 6.25}, 0, true},
        {"smoothed pen along a segment", smoothPen, {50, 0.5}, 0, true},
        {"smoothed pen far away", smoothPen, {500, 500}, 0, false},
        {"smoothed dot within its reach", smoothDot, {12, 10}, 1, true},
        {"smoothed dot beyond its reach", smoothDot, {12.01, 10}, 1, false},
        {"curve shaft", {AnnotationKind::curvedArrow, curve}, {50, -30}, 0.5, true},
        {"curve control point", {AnnotationKind::curvedArrow, curve}, {30, -40}, 0.5, false},
        {"curve of three points",
         {AnnotationKind::curvedArrow, {{0, 0}, {50, 0}, {100, 0}}},
         {50, 0},
         5,
         false},
        {"curve beyond the coordinate limit",
         {AnnotationKind::curvedArrow, {{0, 0}, {30, 0}, {70, 0}, {1'000'001, 0}}},
         {50, 0},
         5,
         false},
        {"curve with negative tolerance",
         {AnnotationKind::curvedArrow, straightCurve},
         {50, 0},
         -1,
         false},
        {"curve with infinite tolerance",
         {AnnotationKind::curvedArrow, straightCurve},
         {50, 0},
         infinity,
         false},
        {"curve without wings not hit on its shaft",
         {AnnotationKind::curvedArrow, straightCurve, 0.4},
         {50, 0},
         5,
         false},
        {"inside a triangle head",
         {AnnotationKind::curvedArrow, straightCurve, 2, {}, triangle},
         {92, 3},
         0,
         true},
        {"inside an open head, off its barbs",
         {AnnotationKind::curvedArrow, straightCurve},
         {92, 3},
         0,
         false},
        {"on an open barb", {AnnotationKind::curvedArrow, straightCurve}, {94.8, 3}, 0, true},
        {"callout text box with padding", {AnnotationKind::callout, callout}, {150, 156}, 0, true},
        {"callout connector", {AnnotationKind::callout, callout}, {150, 200}, 0, true},
        {"callout beside its connector", {AnnotationKind::callout, callout}, {160, 200}, 0, false},
        {"callout anchor inside the box, box hit",
         {AnnotationKind::callout, insideAnchor},
         {150, 120},
         0,
         true},
        {"callout anchor inside the box, no connector",
         {AnnotationKind::callout, insideAnchor},
         {150, 160},
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnnotationGeometry::hitTest(shaped(c.shape), c.point, c.tolerance), c.hit);
    }
}

TEST(AnnotationGeometryTests, SmoothedPenInACancelledTaskIsNotHitAndDoesNotThrow) {
    Annotation pen = shaped({AnnotationKind::pen, {{0, 0}, {100, 0}}});
    pen.appearance.penSmoothing = 0.5;
    EXPECT_TRUE(AnnotationGeometry::hitTest(pen, {50, 0}, 0));
    const testing::TaskScope cancelled;
    EXPECT_FALSE(AnnotationGeometry::hitTest(pen, {50, 0}, 0));
}

} // namespace
} // namespace vistrel
