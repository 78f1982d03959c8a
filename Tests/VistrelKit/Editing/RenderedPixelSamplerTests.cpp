#include "VistrelKit/Editing/RenderedPixelSampler.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

std::shared_ptr<RenderedPixelSampler> samplerOf(int width, int height, QRgb fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return RenderedPixelSampler::fromComposedImage(image).value();
}

TEST(RenderedPixelSamplerTests, AScanDecodesEachTileOnceAndHoldsAtMostFour) {
    const auto sampler = samplerOf(300, 300, qRgb(10, 20, 30));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            ASSERT_TRUE(sampler->pixel(x, y));
            ASSERT_LE(sampler->statistics().cachedTiles, 4u);
        }
    EXPECT_EQ(sampler->statistics().tileDecodes, 9);
    // The rightmost tile is 44 pixels wide.
    ASSERT_TRUE(sampler->pixel(299, 299));
    EXPECT_LE(sampler->statistics().cachedBytes, 4 * 128 * 128 * 4);
}

TEST(RenderedPixelSamplerTests, PointsOutsideTheImageAnswerNothing) {
    const auto sampler = samplerOf(10, 10, qRgb(1, 2, 3));
    EXPECT_EQ(sampler->pixel(PixelPoint{9.5, 0})->x, 9);
    for (const PixelPoint point : {PixelPoint{10, 0}, PixelPoint{-0.1, 0}, PixelPoint{NAN, 0}})
        EXPECT_FALSE(sampler->pixel(point));
}

TEST(RenderedPixelSamplerTests, ColoursAreStraightenedFromPremultiplied) {
    const auto clear = samplerOf(4, 4, 0);
    EXPECT_EQ(clear->pixel(0, 0), (SampledPixel{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(clear->pixel(0, 0)->ink());
    const auto half = samplerOf(4, 4, qRgba(64, 0, 0, 128));
    EXPECT_EQ(half->pixel(1, 1)->red, 128);
    const SampledPixel pixel{0, 0, 255, 128, 0, 64};
    EXPECT_EQ(pixel.hexRGBA(), QStringLiteral("#FF800040"));
    EXPECT_EQ(pixel.hexRGB(), QStringLiteral("#FF8000"));
}

TEST(RenderedPixelSamplerTests, ImagesOutsideTheLimitsAreRefused) {
    EXPECT_EQ(RenderedPixelSampler::fromComposedImage(QImage()).error(), ImageFailure::invalidSize);
}

} // namespace
} // namespace vistrel
