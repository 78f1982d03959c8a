#include "VistrelKit/Editing/CanvasSpace.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

ShotDocument document(PixelSize size, std::optional<PixelRect> crop = std::nullopt,
                      std::optional<OutputStyle> output = std::nullopt) {
    ShotDocument shot = ShotDocument::make(QUuid::createUuid(), "Shot", size);
    shot.edits.crop = crop;
    shot.edits.output = output;
    return shot;
}

void expectNear(QRectF actual, QRectF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(CanvasSpaceTests, MapsViewPointsToSourcePixelsThroughZoomAndLayoutOrigin) {
    const PixelSize size{800, 600};
    const CanvasSpace zoomed = CanvasSpace::of(document(size), size, 2, false);
    EXPECT_EQ(zoomed.layout(), (PixelRect{0, 0, 800, 600}));
    EXPECT_EQ(zoomed.viewSize(), QSizeF(1600, 1200));
    EXPECT_EQ(zoomed.sourcePoint({100, 50}), (PixelPoint{50, 25}));

    const CanvasSpace shifted(PixelRect{-10, -20, 900, 700}, 2, std::nullopt);
    EXPECT_EQ(shifted.viewPoint({0, 0}), QPointF(20, 40));
    EXPECT_EQ(shifted.sourcePoint({20, 40}), (PixelPoint{0, 0}));
}

TEST(CanvasSpaceTests, CropReachingOutsideTheImageEnlargesTheLayout) {
    const PixelSize size{800, 600};
    const CanvasSpace space =
        CanvasSpace::of(document(size, PixelRect{-100, -50, 400, 300}), size, 1, false);
    EXPECT_EQ(space.layout(), (PixelRect{-100, -50, 900, 650}));
    EXPECT_EQ(space.viewPoint({0, 0}), QPointF(100, 50));
}

TEST(CanvasSpaceTests, OutputStyleLaysOutTheOutputExceptInCropMode) {
    const PixelSize size{800, 600};
    const OutputStyle turned{{OutputTransform::Rotation::clockwise90, false, false}, std::nullopt};
    const ShotDocument shot = document(size, std::nullopt, turned);

    const CanvasSpace output = CanvasSpace::of(shot, size, 1, false);
    ASSERT_TRUE(output.projection());
    EXPECT_EQ(output.layout(), (PixelRect{0, 0, 600, 800}));
    const QRectF wide = output.viewRect(QRectF(10, 10, 200, 20));
    EXPECT_GT(wide.height(), wide.width());
    expectNear(output.sourceRect(wide), QRectF(10, 10, 200, 20));

    const CanvasSpace cropping = CanvasSpace::of(shot, size, 1, true);
    EXPECT_FALSE(cropping.projection());
    EXPECT_EQ(cropping.layout(), (PixelRect{0, 0, 800, 600}));
}

TEST(CanvasSpaceTests, ViewAndSourceRectanglesRoundTrip) {
    const PixelSize size{800, 600};
    const QRectF source(12.5, 30.25, 100, 44);
    for (double zoom : {0.5, 1.0, 3.0}) {
        const CanvasSpace space =
            CanvasSpace::of(document(size, PixelRect{-30, -40, 500, 300}), size, zoom, false);
        expectNear(space.sourceRect(space.viewRect(source)), source);
    }
}

} // namespace
} // namespace vistrel
