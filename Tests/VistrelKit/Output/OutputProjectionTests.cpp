#include "VistrelKit/Output/OutputProjection.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Rotation = OutputTransform::Rotation;

OutputStyle turned(Rotation rotation, bool flipHorizontal = false, bool flipVertical = false) {
    return {{rotation, flipHorizontal, flipVertical}, std::nullopt};
}

OutputStyle framed(Rotation rotation, double padding) {
    OutputFrame frame;
    frame.padding = padding;
    return {{rotation, false, false}, frame};
}

void expectTransform(const QTransform& t, std::array<double, 6> expected) {
    EXPECT_DOUBLE_EQ(t.m11(), expected[0]);
    EXPECT_DOUBLE_EQ(t.m12(), expected[1]);
    EXPECT_DOUBLE_EQ(t.m21(), expected[2]);
    EXPECT_DOUBLE_EQ(t.m22(), expected[3]);
    EXPECT_DOUBLE_EQ(t.dx(), expected[4]);
    EXPECT_DOUBLE_EQ(t.dy(), expected[5]);
}

TEST(OutputProjectionTests, QuarterTurnWithAFrameMatchesTheWorkedExample) {
    const PixelRect source{100, 50, 400, 300};
    const auto projection =
        OutputProjection::make(source, framed(Rotation::clockwise90, 48)).value();
    EXPECT_EQ(projection.pixelSize(), (PixelSize{396, 496}));
    EXPECT_EQ(projection.contentRect(), (PixelRect{48, 48, 300, 400}));
    EXPECT_EQ(projection.sourceRect(), source);
    expectTransform(projection.sourceToOutput(), {0, 1, -1, 0, 398, -52});
    EXPECT_EQ(projection.outputPoint({100, 50}), (PixelPoint{348, 48}));

    const auto doubled =
        OutputProjection::make(source, framed(Rotation::clockwise90, 48), PixelSize{792, 992})
            .value();
    EXPECT_EQ(doubled.contentRect(), (PixelRect{96, 96, 600, 800}));
    EXPECT_EQ(doubled.outputPoint({100, 50}), (PixelPoint{696, 96}));
}

TEST(OutputProjectionTests, RefusesSourcesAndSizesOutOfRange) {
    const struct {
        const char* name;
        PixelRect source;
        std::optional<OutputStyle> style;
        std::optional<PixelSize> size;
        std::optional<ProjectionFailure> failure;
    } cases[] = {
        {"widest without frame", {0, 0, 32768, 100}, std::nullopt, {}, std::nullopt},
        {"widest with default frame",
         {0, 0, 32768, 100},
         OutputStyle{{}, OutputFrame{}},
         {},
         ImageFailure::invalidSize},
        {"64,000,000 pixels", {0, 0, 8000, 8000}, std::nullopt, {}, std::nullopt},
        {"one row more", {0, 0, 8000, 8001}, std::nullopt, {}, ImageFailure::invalidSize},
        {"x at the limit", {-1'000'000, 0, 10, 10}, std::nullopt, {}, std::nullopt},
        {"x past the limit",
         {-1'000'000.5, 0, 10, 10},
         std::nullopt,
         {},
         ImageFailure::invalidSize},
        {"zero width", {0, 0, 0, 10}, std::nullopt, {}, ImageFailure::invalidSize},
        {"NaN height",
         {0, 0, 10, std::numeric_limits<double>::quiet_NaN()},
         std::nullopt,
         {},
         ImageFailure::invalidSize},
        {"requested 1 x 1", {0, 0, 100, 100}, std::nullopt, PixelSize{1, 1}, std::nullopt},
        {"requested 0 wide",
         {0, 0, 100, 100},
         std::nullopt,
         PixelSize{0, 1},
         ImageFailure::invalidSize},
        {"requested too large",
         {0, 0, 100, 100},
         std::nullopt,
         PixelSize{32768, 32768},
         ImageFailure::invalidSize},
        {"requested huge sides",
         {0, 0, 100, 100},
         std::nullopt,
         PixelSize{std::numeric_limits<std::int64_t>::max(), 2},
         ImageFailure::invalidSize},
        {"image background without image",
         {0, 0, 10, 10},
         OutputStyle{{}, OutputFrame{.background = OutputFrame::Background::image}},
         {},
         DocumentFailure::invalid},
        {"bad rectangle reported before a bad frame",
         {0, 0, -1, 10},
         OutputStyle{{}, OutputFrame{.padding = 0.5}},
         {},
         ImageFailure::invalidSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto projection = OutputProjection::make(c.source, c.style, c.size);
        if (c.failure) {
            EXPECT_EQ(projection.hasValue() ? std::nullopt : std::optional(projection.error()),
                      c.failure);
        } else {
            EXPECT_TRUE(projection.hasValue());
        }
    }
}

TEST(OutputProjectionTests, FractionalSourceRoundsTheOutputUpAndKeepsTheContentExact) {
    const auto projection = OutputProjection::make({0, 0, 100.5, 20}, std::nullopt).value();
    EXPECT_EQ(projection.pixelSize(), (PixelSize{101, 20}));
    EXPECT_EQ(projection.contentRect(), (PixelRect{0, 0, 100.5, 20}));
}

TEST(OutputProjectionTests, TurnsAndFlipsMapTheCorners) {
    const PixelRect source{10, 20, 40, 30};
    const struct {
        const char* name;
        OutputStyle style;
        PixelPoint topLeft; // where the source's top-left corner lands
    } cases[] = {
        {"none", turned(Rotation::zero), {0, 0}},
        {"quarter", turned(Rotation::clockwise90), {30, 0}},
        {"half", turned(Rotation::half), {40, 30}},
        {"three quarters", turned(Rotation::clockwise270), {0, 40}},
        {"half with both flips", turned(Rotation::half, true, true), {0, 0}},
        {"mirror", turned(Rotation::zero, true), {40, 0}},
        {"quarter mirrored swaps the axes", turned(Rotation::clockwise90, true), {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto projection = OutputProjection::make(source, c.style).value();
        EXPECT_EQ(projection.outputPoint({10, 20}), c.topLeft);
    }
    const auto swapped =
        OutputProjection::make(source, turned(Rotation::clockwise90, true)).value();
    expectTransform(swapped.sourceToOutput(), {0, 1, 1, 0, -20, -10});
    const auto identity =
        OutputProjection::make(source, turned(Rotation::half, true, true)).value();
    expectTransform(identity.sourceToOutput(), {1, 0, 0, 1, -10, -20});
}

TEST(OutputProjectionTests, RequestingTheNaturalSizeChangesNothing) {
    const OutputStyle style = framed(Rotation::clockwise270, 12);
    const auto natural = OutputProjection::make({3, 4, 50, 60}, style).value();
    const auto requested =
        OutputProjection::make({3, 4, 50, 60}, style, natural.pixelSize()).value();
    EXPECT_EQ(requested.sourceToOutput(), natural.sourceToOutput());
    EXPECT_EQ(requested.contentRect(), natural.contentRect());
}

TEST(OutputProjectionTests, SourcePointUndoesOutputPointEverywhere) {
    const auto projection =
        OutputProjection::make(
            {100, 50, 400, 300},
            OutputStyle{{Rotation::clockwise270, true, false}, OutputFrame{.padding = 20}},
            PixelSize{300, 700})
            .value();
    for (const PixelPoint point :
         {PixelPoint{100, 50}, PixelPoint{-5000, 12.25}, PixelPoint{1e5, -3}}) {
        const PixelPoint back = projection.sourcePoint(projection.outputPoint(point));
        EXPECT_NEAR(back.x, point.x, 1e-6);
        EXPECT_NEAR(back.y, point.y, 1e-6);
    }
}

TEST(OutputProjectionTests, QuartzTransformMapsBottomLeftSpaces) {
    const double sourceHeight = 480;
    const auto projection =
        OutputProjection::make({100, 50, 400, 300}, framed(Rotation::clockwise90, 48)).value();
    const QTransform quartz = projection.quartzTransform(sourceHeight);
    for (const PixelPoint point : {PixelPoint{100, 50}, PixelPoint{500, 350}, PixelPoint{7, 9}}) {
        const PixelPoint topLeft = projection.outputPoint(point);
        const QPointF bottomLeft = quartz.map(QPointF(point.x, sourceHeight - point.y));
        EXPECT_NEAR(bottomLeft.x(), topLeft.x, 1e-9);
        EXPECT_NEAR(bottomLeft.y(), projection.pixelSize().height - topLeft.y, 1e-9);
    }
}

} // namespace
} // namespace vistrel
