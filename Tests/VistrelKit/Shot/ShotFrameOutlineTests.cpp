#include "VistrelKit/Shot/ShotFrameOutline.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(ShotFrameOutline, GrowsHalfAPointAndLimitsTheRadiusToHalfTheShorterSide) {
    const ShotFrameOutline small(QRectF(0, 0, 10, 4));
    EXPECT_EQ(small.rect, QRectF(-0.5, -0.5, 11, 5));
    EXPECT_DOUBLE_EQ(small.radius, 2.5);
    const ShotFrameOutline large(QRectF(0, 0, 300, 200));
    EXPECT_DOUBLE_EQ(large.radius, 6.5);
    // The path runs once round the rectangle and starts at the middle of its top edge (Qt
    // measures its arcs as Bézier curves, a little long).
    EXPECT_NEAR(large.path.length(), large.length(), 0.1);
    EXPECT_EQ(large.path.elementAt(0), QPointF(150, 200.5));
    EXPECT_TRUE(large.rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(large.path.boundingRect()));
}

TEST(ShotFrameOutline, StrokeEndIsClampedAndHalfATurnIsHalfTheOutline) {
    const ShotFrameOutline square(QRectF(0, 0, 100, 100));
    EXPECT_EQ(square.strokeEnd(0), 0);
    EXPECT_EQ(square.strokeEnd(-0.3), 0);
    EXPECT_EQ(square.strokeEnd(1), 1);
    EXPECT_EQ(square.strokeEnd(7), 1);
    EXPECT_NEAR(square.strokeEnd(0.5), 0.5, 1e-6);
    EXPECT_NEAR(square.strokeEnd(0.25), 0.25, 1e-6);   // straight left
    EXPECT_NEAR(square.strokeEnd(0.125), 0.125, 1e-3); // the top-left corner, by symmetry
}

TEST(ShotFrameOutline, StrokeEndGrowsWithTheTurnOnEveryEdgeAndCorner) {
    for (const QRectF bounds :
         {QRectF(0, 0, 300, 80), QRectF(0, 0, 40, 400), QRectF(0, 0, 10, 4)}) {
        const ShotFrameOutline outline(bounds);
        double previous = 0;
        for (int step = 1; step <= 1000; ++step) {
            const double end = outline.strokeEnd(step / 1000.0);
            EXPECT_GE(end, previous - 1e-9) << bounds.width() << " at " << step;
            previous = end;
        }
        EXPECT_NEAR(previous, 1, 1e-9);
    }
}

TEST(ShotFrameOutline, APartialPathIsThatShareOfTheOutline) {
    const ShotFrameOutline outline(QRectF(0, 0, 200, 100));
    for (const double fraction : {0.1, 0.33, 0.5, 0.9}) {
        EXPECT_NEAR(outline.partialPath(fraction).length(), fraction * outline.length(), 0.1);
    }
    EXPECT_EQ(outline.partialPath(0).length(), 0);
    EXPECT_EQ(outline.partialPath(1.5), outline.path);
}

} // namespace
} // namespace vistrel
