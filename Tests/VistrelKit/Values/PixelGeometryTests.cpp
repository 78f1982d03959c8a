#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

std::string describe(const std::optional<PixelRect>& rect) {
    if (!rect)
        return "none";
    return std::to_string(rect->x) + "," + std::to_string(rect->y) + "," +
           std::to_string(rect->width) + "," + std::to_string(rect->height);
}

TEST(PixelRectTests, IntegralClampedRoundsOutwardInsideTheImage) {
    const PixelSize image{100, 100};
    const struct {
        PixelRect rect;
        std::optional<PixelRect> expected;
    } cases[] = {
        {{0.2, 0.7, 10.1, 5.0}, PixelRect{0, 0, 11, 6}},
        {{-5, -5, 10, 10}, PixelRect{0, 0, 5, 5}},
        {{99.5, 0, 1, 1}, PixelRect{99, 0, 1, 1}},
        {{-50, -50, 400, 400}, PixelRect{0, 0, 100, 100}},
        {{10, 10, 0, 5}, std::nullopt},
        {{10, 10, 5, -1}, std::nullopt},
        {{nan, 10, 5, 5}, std::nullopt},
        {{10, 10, infinity, 5}, std::nullopt},
        {{120, 10, 5, 5}, std::nullopt},
        {{100, 10, 5, 5}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.rect));
        EXPECT_EQ(describe(c.rect.integralClamped(image)), describe(c.expected));
    }
}

TEST(PixelRectTests, IntegralClampedIsNoneForAnEmptyImage) {
    for (const PixelSize size : {PixelSize{0, 100}, PixelSize{100, 0}, PixelSize{-4, -4}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        EXPECT_FALSE(PixelRect(0, 0, 10, 10).integralClamped(size));
    }
}

TEST(PixelRectTests, IntegralAspectClampedKeepsTheRatioInsideTheImage) {
    const PixelSize image{100, 100};
    const PixelRect rect{10, 10, 50, 50};
    EXPECT_EQ(describe(rect.integralAspectClamped(image, 2.0)),
              describe(PixelRect{10, 10, 50, 25}));
    // Too tall for the image: the height is cut to the image and the width follows.
    EXPECT_EQ(describe(PixelRect{0, 0, 100, 100}.integralAspectClamped(image, 0.5)),
              describe(PixelRect{0, 0, 50, 100}));
    // No usable ratio: plain whole-pixel cover.
    for (const std::optional<double> ratio : {std::optional<double>(), std::optional(0.005),
                                              std::optional(101.0), std::optional(nan)}) {
        EXPECT_EQ(describe(rect.integralAspectClamped(image, ratio)),
                  describe(rect.integralClamped(image)));
    }
    EXPECT_FALSE(PixelRect(200, 200, 10, 10).integralAspectClamped(image, 2.0));
}

TEST(PixelGeometryJsonTests, RecordsRoundTripWithTheirKeys) {
    const PixelRect rect{1.5, -2, 30.25, 40};
    EXPECT_EQ(rect.toJson().dump(), R"({"x":1.5,"y":-2.0,"width":30.25,"height":40.0})");
    EXPECT_EQ(PixelRect::fromJson(rect.toJson()), rect);
    const PixelSize size{640, 480};
    EXPECT_EQ(size.toJson().dump(), R"({"width":640,"height":480})");
    EXPECT_EQ(PixelSize::fromJson(size.toJson()), size);
}

TEST(PixelGeometryJsonTests, DecodingRefusesMissingKeysAndWrongTypes) {
    const char* texts[] = {
        R"({"x":1})",
        R"({"x":1,"y":"2"})",
        R"({"x":null,"y":2})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(PixelPoint::fromJson(OrderedJson::parse(text)), JsonDecodeError);
    }
    EXPECT_THROW(PixelSize::fromJson(OrderedJson::parse(R"({"width":1.5,"height":2})")),
                 JsonDecodeError);
}

TEST(PixelGeometryJsonTests, PointListsReadBeyondTheReservedRoom) {
    std::vector<PixelPoint> points;
    for (int i = 0; i < 5000; ++i)
        points.push_back({double(i), double(-i) / 4});
    const OrderedJson json = PixelPoint::listToJson(points);
    ASSERT_TRUE(json.is_array());
    EXPECT_EQ(PixelPoint::listFromJson(json), points);
    EXPECT_TRUE(PixelPoint::listFromJson(OrderedJson::array()).empty());
}

TEST(PixelGeometryJsonTests, PointListsRefuseAnElementThatIsNotAPoint) {
    for (const char* text : {R"([{"x":1,"y":2},3])", R"([{"x":1}])", R"({"x":1,"y":2})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(PixelPoint::listFromJson(OrderedJson::parse(text)), JsonDecodeError);
    }
}

TEST(DisplayGeometryTests, PixelsCountRowsFromTheDisplayTop) {
    const Rect frame{0, 0, 1440, 900};
    const PixelSize image{2880, 1800};
    EXPECT_EQ(describe(DisplayGeometry::pixels({100, 100, 50.25, 20}, frame, image)),
              describe(PixelRect{200, 1560, 101, 40}));
    // Reaching beyond the display is cut to it; wholly outside is nothing.
    EXPECT_EQ(describe(DisplayGeometry::pixels({1400, 850, 200, 200}, frame, image)),
              describe(PixelRect{2800, 0, 80, 100}));
    EXPECT_FALSE(DisplayGeometry::pixels({2000, 100, 10, 10}, frame, image));
    EXPECT_FALSE(DisplayGeometry::pixels({100, 100, 0, 10}, frame, image));
    // A negative size selects the same area.
    EXPECT_EQ(describe(DisplayGeometry::pixels({150.25, 120, -50.25, -20}, frame, image)),
              describe(PixelRect{200, 1560, 101, 40}));
}

TEST(DisplayGeometryTests, EdgesWithinTheToleranceSnapToThePixelBoundary) {
    const Rect frame{0, 0, 1000, 1000};
    const PixelSize image{1000, 1000};
    const double nearlyWhole = 199.99999995;
    const auto snapped = DisplayGeometry::pixels({nearlyWhole, 0, 100, 1000}, frame, image);
    ASSERT_TRUE(snapped);
    EXPECT_EQ(snapped->x, 200);
    const auto ceiled = DisplayGeometry::pixels({0, 0, nearlyWhole, 1000}, frame, image);
    ASSERT_TRUE(ceiled);
    EXPECT_EQ(ceiled->width, 200);
    const auto floored = DisplayGeometry::pixels({199.9999, 0, 100, 1000}, frame, image);
    ASSERT_TRUE(floored);
    EXPECT_EQ(floored->x, 199);
}

TEST(DisplayGeometryTests, ScreenRectCoversTheSelectionItCameFrom) {
    const Rect frame{-1440, 200, 1440, 900};
    const PixelSize image{2880, 1800};
    const Rect selection{-1340.3, 300.6, 50.25, 20.1};
    const auto pixels = DisplayGeometry::pixels(selection, frame, image);
    ASSERT_TRUE(pixels);
    const auto back = DisplayGeometry::screenRect(*pixels, frame, image);
    ASSERT_TRUE(back);
    EXPECT_LE(back->minX(), selection.minX());
    EXPECT_LE(back->minY(), selection.minY());
    EXPECT_GE(back->maxX(), selection.maxX());
    EXPECT_GE(back->maxY(), selection.maxY());
    // A fractional pixel rectangle is rounded outward first.
    const auto rounded = DisplayGeometry::screenRect({0.5, 0.5, 1, 1}, frame, image);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(*rounded, Rect(-1440, 1099, 1, 1));
    EXPECT_FALSE(DisplayGeometry::screenRect({0, 0, 10, 10}, frame, {0, 0}));
}

TEST(DisplayGeometryTests, CompanionFramePrefersRightThenLeftThenCentre) {
    const Rect visible{0, 0, 1000, 800};
    const Size size{300, 200};
    const auto placed = [&](Rect anchor, std::optional<Point> preferred = std::nullopt) {
        return DisplayGeometry::companionFrame({size, anchor, visible, preferred, 10});
    };
    EXPECT_EQ(placed({100, 300, 200, 200}), Rect(310, 300, 300, 200));
    EXPECT_EQ(placed({600, 300, 200, 200}), Rect(290, 300, 300, 200));
    EXPECT_EQ(placed({200, 300, 600, 200}), Rect(350, 300, 300, 200));
    EXPECT_EQ(placed({100, 300, 200, 200}, Point{-50, 900}), Rect(0, 600, 300, 200));
    EXPECT_EQ(DisplayGeometry::companionFrame({{2000, 2000}, {0, 0, 10, 10}, visible, {}, 10}),
              Rect(0, 0, 1000, 800));
}

TEST(DisplayGeometryTests, ActionBarGoesBelowTheImageUnlessThereIsNoRoom) {
    const Rect visible{0, 0, 1000, 800};
    EXPECT_EQ(DisplayGeometry::actionBarFrame({300, 300, 400, 300}, {200, 40}, visible, 8),
              Rect(400, 252, 200, 40));
    EXPECT_EQ(DisplayGeometry::actionBarFrame({300, 0, 400, 300}, {200, 40}, visible, 8),
              Rect(400, 308, 200, 40));
    // Wider than the screen: the visible width, the full height.
    EXPECT_EQ(DisplayGeometry::actionBarFrame({300, 300, 400, 300}, {1500, 40}, visible, 8),
              Rect(0, 252, 1000, 40));
}

TEST(DisplayGeometryTests, ConstrainedRectShrinksBothSidesToStayInTheImage) {
    const PixelRect rect =
        DisplayGeometry::constrainedRect({90, 90}, {120, 100}, {100, 100}, std::nullopt);
    EXPECT_EQ(rect.x, 90);
    EXPECT_EQ(rect.y, 90);
    EXPECT_DOUBLE_EQ(rect.width, 10);
    EXPECT_DOUBLE_EQ(rect.height, 10.0 / 3);
    // Dragging up and left with a ratio keeps the ratio and ends at the anchor.
    const PixelRect square = DisplayGeometry::constrainedRect({50, 50}, {30, 20}, {100, 100}, 1.0);
    EXPECT_EQ(square, PixelRect(20, 20, 30, 30));
}

} // namespace
} // namespace vistrel
