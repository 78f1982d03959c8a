#include "VistrelKit/Rendering/MarkupRenderResources.h"

#include "RenderingFixtures.h"

#include "VistrelKit/Foundation/PngEncoder.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

Annotation redaction(RedactionStyle style, PixelRect rect) {
    Annotation made(AnnotationKind::redact);
    made.points = {{rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}};
    made.redactionStyle = style;
    return made;
}

Annotation blur(PixelRect rect, double radius) {
    Annotation made = redaction(RedactionStyle::blur, rect);
    made.appearance.blurRadius = radius;
    return made;
}

ImageAsset::Pointer assetOf(int width, int height) {
    return ImageAsset::fromImage(noiseSource(width, height), QUuid::createUuid()).value();
}

// Redactions no more than 32 pixels high keep their stored radius as the key.
TEST(MarkupRenderResourcesTests, BlurRegionsSnapToTheGridFromTheBottom) {
    const PixelSize source{1000, 1000};
    const PixelRect whole{0, 0, 1000, 1000};
    EXPECT_EQ(MarkupRenderResources::blurRegions({blur({100, 100, 50, 30}, 8)}, source, whole, 1),
              (MarkupRenderResources::BlurRegions{{8, PixelRect{64, 40, 128, 128}}}));
    EXPECT_TRUE(MarkupRenderResources::blurRegions({blur({100, 100, 50, 30}, 8)}, source,
                                                   PixelRect{500, 500, 100, 100}, 1)
                    .empty());
    // Two redactions of one radius share the union; another radius gets its own region.
    const auto regions = MarkupRenderResources::blurRegions(
        {blur({100, 100, 50, 30}, 8), blur({600, 100, 50, 30}, 8), blur({0, 900, 10, 10}, 3)},
        source, whole, 0.5);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions.at(8).x, 64);
    EXPECT_EQ(regions.at(8).x + regions.at(8).width, 704);
}

TEST(MarkupRenderResourcesTests, TheHidingBlurGrowsWithTheCoverAndKeepsTheStoredRadius) {
    const struct {
        PixelRect rect;
        double stored;
        double expected;
    } cases[] = {
        {{0, 0, 400, 20}, 8, 8},      // a small cover keeps its radius
        {{0, 0, 400, 20}, 0, 6},      // never below the least hiding blur
        {{0, 0, 400, 20}, 30, 30},    // a stronger stored blur stays
        {{0, 0, 1000, 120}, 8, 30},   // a line of large text gets a quarter of its height
        {{0, 0, 1000, 240}, 8, 60},   // the same line on a 2x display
        {{50, 50, -80, -200}, 8, 20}, // dragged up and left: the shorter side still counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.rect.width << "x" << c.rect.height << " " << c.stored);
        Annotation covered = blur(c.rect, c.stored);
        EXPECT_DOUBLE_EQ(MarkupRenderResources::hidingBlurRadius(covered), c.expected);
        EXPECT_EQ(covered.appearance.blurRadius, c.stored);
    }
}

TEST(MarkupRenderResourcesTests, OnlyArrowsAndTextsNeedNoFullSource) {
    const auto asset = assetOf(2000, 1000);
    Annotation arrow(AnnotationKind::arrow);
    arrow.points = {{0, 0}, {10, 10}};
    const auto resources = MarkupRenderResources::prepare(*asset, {arrow}, {}).value();
    EXPECT_FALSE(resources.samplesFullSource());
    EXPECT_EQ(resources.source().cacheKey(), asset->preview().cacheKey());
    EXPECT_EQ(resources.byteCount(), 0);
}

TEST(MarkupRenderResourcesTests, MosaicsAreSharedByTheirRoundedBlockSize) {
    const auto asset = assetOf(100, 30);
    Annotation first = redaction(RedactionStyle::mosaic, {0, 0, 10, 10});
    first.mosaicBlockSize = 15.6;
    Annotation second = first;
    second.mosaicBlockSize = 16.4;
    const auto resources = MarkupRenderResources::prepare(*asset, {first, second}, {}).value();
    ASSERT_EQ(resources.mosaics().size(), 1u);
    const SourceViewport& mosaic = resources.mosaics().at(16);
    EXPECT_EQ(mosaic.image.size(), QSize(7, 2));
    EXPECT_EQ(mosaic.sourceRect, (PixelRect{0, 0, 112, 32}));
    EXPECT_TRUE(resources.samplesFullSource());
}

TEST(MarkupRenderResourcesTests, BlursAreKeptPerExactRadiusAndTakenOverWhenTheyCover) {
    const auto asset = assetOf(640, 448);
    const auto first = MarkupRenderResources::prepare(
                           *asset, {blur({0, 0, 10, 10}, 8), blur({0, 0, 10, 10}, 8.0000001)}, {})
                           .value();
    EXPECT_EQ(first.blurs().size(), 2u);

    const MarkupRenderResources::BlurRegions smaller{{8, PixelRect{64, 64, 128, 128}}};
    const auto again =
        MarkupRenderResources::prepare(*asset, {blur({70, 70, 10, 10}, 8)}, {}, &first, smaller)
            .value();
    EXPECT_EQ(again.blurRects().at(8), (PixelRect{0, 0, 640, 448}));
    EXPECT_EQ(again.blurs().at(8).cacheKey(), first.blurs().at(8).cacheKey());

    // Another asset's resources are never taken over.
    const auto other = assetOf(640, 448);
    const auto fresh =
        MarkupRenderResources::prepare(*other, {blur({70, 70, 10, 10}, 8)}, {}, &first, smaller)
            .value();
    EXPECT_EQ(fresh.blurRects().at(8), (PixelRect{64, 64, 128, 128}));
}

TEST(MarkupRenderResourcesTests, PenPathsFollowTheirPointsAndSmoothing) {
    const auto asset = assetOf(200, 200);
    Annotation pen(AnnotationKind::pen);
    pen.points = {{10, 10}, {50, 80}, {90, 10}};
    pen.appearance.penSmoothing = 0.6;
    const auto resources = MarkupRenderResources::prepare(*asset, {pen}, {}).value();
    EXPECT_TRUE(resources.penPath(pen));
    EXPECT_EQ(resources.byteCount(), 240);
    Annotation moved = pen;
    moved.points[1].x += 1;
    EXPECT_FALSE(resources.penPath(moved));
    Annotation plain = pen;
    plain.appearance.penSmoothing = 0;
    EXPECT_TRUE(MarkupRenderResources::prepare(*asset, {plain}, {}).value().penPaths().empty());
}

TEST(MarkupRenderResourcesTests, OnePictureUnderTwoIdsIsDecodedOnce) {
    const auto asset = assetOf(200, 200);
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(Qt::green);
    const QByteArray png = *PngEncoder::encode(tile);
    Annotation first(AnnotationKind::image);
    first.points = {{0, 0}, {8, 8}};
    first.image = AnnotationImage::make(png, QUuid::createUuid()).value();
    Annotation second = first;
    second.image = AnnotationImage::make(png, QUuid::createUuid()).value();
    const auto resources = MarkupRenderResources::prepare(*asset, {first, second}, {}).value();
    ASSERT_EQ(resources.images().size(), 2u);
    EXPECT_EQ(resources.images().at(first.image->id()).cacheKey(),
              resources.images().at(second.image->id()).cacheKey());
    EXPECT_EQ(resources.byteCount(), 8 * 8 * 4);
}

TEST(MarkupRenderResourcesTests, TheBudgetRefusesAHugePreparation) {
    const auto asset = assetOf(100, 100);
    Annotation pen(AnnotationKind::pen);
    pen.points.assign(100'000, PixelPoint{1, 1});
    pen.appearance.penSmoothing = 0.5;
    std::vector<Annotation> pens(40, pen);
    const auto refused = MarkupRenderResources::prepare(*asset, pens, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), MarkupRenderResources::Failure(ImageFailure::invalidSize));
}

TEST(SourceViewportsTests, MosaicAndViewportSizes) {
    const QImage source = noiseSource(100, 30);
    EXPECT_EQ(SourceViewports::mosaicOverlay(source, 12.5).value().image.size(), QSize(8, 3));
    for (const double refused : {1.9, 256.5})
        EXPECT_EQ(SourceViewports::mosaicOverlay(source, refused).error(),
                  ImageFailure::invalidSize);
    const auto asset = assetOf(100, 100);
    const auto viewport =
        SourceViewports::sourceViewport(*asset, PixelRect{0.5, 0.5, 10, 10}, 0.5).value();
    EXPECT_EQ(viewport.sourceRect, (PixelRect{0, 0, 11, 11}));
    EXPECT_EQ(viewport.image.size(), QSize(6, 6));
    for (const double refused : {0.0, 17.0})
        EXPECT_FALSE(SourceViewports::sourceViewport(*asset, PixelRect{0, 0, 10, 10}, refused));
    EXPECT_EQ(SourceViewports::editorSourceScale(0.25, 2), 0.5);
    EXPECT_EQ(SourceViewports::editorSourceScale(1, 2), 1);
}

} // namespace
} // namespace vistrel
