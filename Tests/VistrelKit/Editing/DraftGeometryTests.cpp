#include "VistrelKit/Editing/DraftGeometry.h"

#include "VistrelKit/Document/AnnotationGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vistrel {
namespace {

using namespace DraftGeometry;

TEST(DraftGeometryTests, SnapToFortyFiveDegreesKeepsThePointersDistance) {
    struct Case {
        PixelPoint pointer;
        PixelPoint snapped;
    };
    const PixelPoint anchor{10, 10};
    for (const Case& c : {Case{{110, 20}, {110.498756, 10}}, Case{{60, 55}, {0, 0}},
                          Case{{12, -90}, {10, -90.019998}}}) {
        const PixelPoint snapped = snapped45(anchor, c.pointer);
        EXPECT_NEAR(std::hypot(snapped.x - anchor.x, snapped.y - anchor.y),
                    std::hypot(c.pointer.x - anchor.x, c.pointer.y - anchor.y), 1e-9);
        if (c.snapped.x != 0 || c.snapped.y != 0) {
            EXPECT_NEAR(snapped.x, c.snapped.x, 1e-5);
            EXPECT_NEAR(snapped.y, c.snapped.y, 1e-5);
        } else {
            EXPECT_NEAR(snapped.x - anchor.x, snapped.y - anchor.y, 1e-9); // the diagonal
        }
    }
}

TEST(DraftGeometryTests, DraggedRectangleKeepsItsAnchorAndTheLargerExtentWins) {
    EXPECT_EQ(rectFromTo({10, 10}, {10, 10}, std::nullopt), QRectF(10, 10, 1, 1));
    EXPECT_EQ(rectFromTo({10, 10}, {0, 30}, std::nullopt), QRectF(0, 10, 10, 20));
    EXPECT_EQ(rectFromTo({10, 10}, {40, 20}, 1.0), QRectF(10, 10, 30, 30));
    EXPECT_EQ(rectFromTo({10, 10}, {0, 50}, 1.0), QRectF(-30, 10, 40, 40));
}

TEST(DraftGeometryTests, FreeResizeStopsOnePixelShortOfTheOppositeEdge) {
    const QRectF r(10, 10, 100, 50);
    EXPECT_EQ(resized(r, 7, {500, 30}, std::nullopt), QRectF(109, 10, 1, 50));
    EXPECT_EQ(resized(r, 4, {200, 100}, std::nullopt), QRectF(10, 10, 190, 90));
    EXPECT_EQ(resized(r, 9, {0, 0}, std::nullopt), r);
}

TEST(DraftGeometryTests, RatioResizeKeepsTheOppositeCornerOrEdge) {
    const QRectF r(0, 0, 200, 100);
    const QRectF corner = resized(r, 0, {100, 80}, 2.0);
    EXPECT_EQ(corner.bottomRight(), r.bottomRight());
    EXPECT_DOUBLE_EQ(corner.width() / corner.height(), 2.0);
    const QRectF edge = resized(r, 3, {300, 50}, 2.0);
    EXPECT_EQ(edge.left(), 0);
    EXPECT_EQ(edge.center().y(), r.center().y());
    EXPECT_EQ(edge.size(), QSizeF(300, 150));
}

TEST(DraftGeometryTests, WideningRoundsOutwardToWholePixels) {
    EXPECT_EQ(widenedToPixels(QRectF(10.2, 5.7, 100.1, 50.0)), QRectF(10, 5, 101, 51));
}

TEST(DraftGeometryTests, TextSideHandlesRewrapAndOtherHandlesScaleTheFont) {
    Annotation text(AnnotationKind::text);
    text.points = {{0, 0}, {200, 40}};
    text.fontSize = 20;
    text.appearance.autoWidth = true;

    Annotation wider = text;
    resizeAnnotation(wider, text, QRectF(0, 0, 300, 40), false, {});
    EXPECT_EQ(wider.fontSize, 20);
    EXPECT_FALSE(wider.appearance.autoWidth);

    Annotation taller = text;
    resizeAnnotation(taller, text, QRectF(0, 0, 200, 80), true, {});
    EXPECT_EQ(taller.fontSize, 40);
    EXPECT_EQ(taller.points.back(), (PixelPoint{200, 80}));
}

TEST(DraftGeometryTests, RoundBadgeStaysSquareAlongTheDimensionThatChangedMost) {
    Annotation badge(AnnotationKind::number);
    badge.points = {{0, 0}, {20, 20}};
    Annotation resizedBadge = badge;
    resizeAnnotation(resizedBadge, badge, QRectF(0, 0, 50, 30), true, {});
    EXPECT_EQ(AnnotationGeometry::bounds(resizedBadge), (PixelRect{0, 0, 50, 50}));
}

TEST(DraftGeometryTests, LensSourcesStayOnRealPixels) {
    EXPECT_EQ(clampedSample({900, -5}, {800, 600}), (PixelPoint{799, 0}));
}

} // namespace
} // namespace vistrel
