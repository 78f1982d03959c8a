#include "VistrelKit/Foundation/Rect.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vistrel {

void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", "
         << rect.size.height << ")";
}

namespace {

TEST(RectTest, MeasuresAreThoseOfTheStandardizedRectangle) {
    const Rect flipped(10, 20, -4, -6);

    EXPECT_EQ(flipped.standardized(), Rect(6, 14, 4, 6));
    EXPECT_EQ(flipped.width(), 4);
    EXPECT_EQ(flipped.height(), 6);
    EXPECT_EQ(flipped.minX(), 6);
    EXPECT_EQ(flipped.midX(), 8);
    EXPECT_EQ(flipped.maxX(), 10);
    EXPECT_EQ(flipped.minY(), 14);
    EXPECT_EQ(flipped.midY(), 17);
    EXPECT_EQ(flipped.maxY(), 20);
}

TEST(RectTest, NullAndEmptyRectangles) {
    const struct {
        const char* name;
        Rect rect;
        bool isNull;
        bool isEmpty;
    } cases[] = {
        {"null", Rect::null(), true, true},
        {"zero", Rect(), false, true},
        {"zero wide", Rect(5, 5, 0, 10), false, true},
        {"zero high", Rect(5, 5, 10, 0), false, true},
        {"negative size", Rect(5, 5, -1, -1), false, false},
        {"ordinary", Rect(0, 0, 1, 1), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rect.isNull(), c.isNull);
        EXPECT_EQ(c.rect.isEmpty(), c.isEmpty);
    }
}

TEST(RectTest, IntegralRoundsEveryEdgeOutward) {
    const struct {
        Rect rect;
        Rect expected;
    } cases[] = {
        {Rect(0.5, 1.2, 2.0, 3.1), Rect(0, 1, 3, 4)},
        {Rect(-1.5, -0.5, 1, 1), Rect(-2, -1, 2, 2)},
        {Rect(3, 4, -1.5, -1.5), Rect(1, 2, 2, 2)},
        {Rect(2, 3, 4, 5), Rect(2, 3, 4, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rect));
        EXPECT_EQ(c.rect.integral(), c.expected);
    }
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(RectTest, InsetMovesEdgesAndEndsInNullPastZero) {
    const Rect square(0, 0, 10, 10);
    const struct {
        double dx;
        double dy;
        Rect expected;
    } cases[] = {
        {2, 3, Rect(2, 3, 6, 4)},
        {-1, -1, Rect(-1, -1, 12, 12)},
        {5, 5, Rect(5, 5, 0, 0)}, // exactly zero is still a rectangle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(square.insetBy(c.dx, c.dy), c.expected);
    }
    EXPECT_TRUE(square.insetBy(6, 0).isNull());
    EXPECT_TRUE(square.insetBy(0, 5.5).isNull());
    EXPECT_EQ(Rect(10, 10, -10, -10).insetBy(1, 1), Rect(1, 1, 8, 8));
    EXPECT_TRUE(Rect::null().insetBy(-10, -10).isNull());
}

TEST(RectTest, IntersectionIsNullWithoutCommonPointAndThinWhenTouching) {
    const Rect square(0, 0, 10, 10);
    const struct {
        const char* name;
        Rect other;
        Rect expected;
    } cases[] = {
        {"overlapping", Rect(5, -5, 10, 10), Rect(5, 0, 5, 5)},
        {"inside", Rect(2, 2, 3, 3), Rect(2, 2, 3, 3)},
        {"touching edge", Rect(10, 0, 5, 10), Rect(10, 0, 0, 10)},
        {"touching corner", Rect(10, 10, 5, 5), Rect(10, 10, 0, 0)},
        {"negative size", Rect(15, 15, -10, -10), Rect(5, 5, 5, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(square.intersection(c.other), c.expected);
        EXPECT_EQ(c.other.intersection(square), c.expected);
    }
    EXPECT_TRUE(square.intersection(Rect(11, 0, 5, 5)).isNull());
    EXPECT_TRUE(square.intersection(Rect::null()).isNull());
    EXPECT_TRUE(Rect::null().intersection(square).isNull());
}

TEST(RectTest, UnionHoldsBothAndIgnoresNull) {
    const struct {
        const char* name;
        Rect first;
        Rect second;
        Rect expected;
    } cases[] = {
        {"apart", Rect(0, 0, 1, 1), Rect(5, 6, 2, 2), Rect(0, 0, 7, 8)},
        {"empty counts", Rect(0, 0, 0, 0), Rect(5, 5, 1, 1), Rect(0, 0, 6, 6)},
        {"negative size", Rect(4, 4, -4, -4), Rect(1, 1, 1, 1), Rect(0, 0, 4, 4)},
        {"null first", Rect::null(), Rect(3, 3, -2, -2), Rect(1, 1, 2, 2)},
        {"null second", Rect(1, 2, 3, 4), Rect::null(), Rect(1, 2, 3, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.first.united(c.second), c.expected);
    }
    EXPECT_TRUE(Rect::null().united(Rect::null()).isNull());
}

TEST(RectTest, ContainsPointsInsideAndOnTheMinimumEdges) {
    const Rect rect(10, 20, 30, 40);
    const struct {
        Point point;
        bool contained;
    } cases[] = {
        {{10, 20}, true},  {{39.999, 59.999}, true}, {{25, 40}, true},      {{40, 30}, false},
        {{20, 60}, false}, {{9.999, 30}, false},     {{20, 19.999}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(rect.contains(c.point), c.contained);
    }
    EXPECT_TRUE(Rect(40, 60, -30, -40).contains({10, 20}));
    EXPECT_FALSE(Rect(10, 20, 0, 40).contains({10, 30}));
    EXPECT_FALSE(Rect::null().contains({0, 0}));
}

} // namespace
} // namespace vistrel
