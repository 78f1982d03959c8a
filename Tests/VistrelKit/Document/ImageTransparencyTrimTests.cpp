#include "VistrelKit/Document/ImageTransparencyTrim.h"

#include "DocumentFixtures.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <vector>

namespace vistrel {
namespace {

using namespace vistrel::testing;

struct Dot {
    int x;
    int y;
    int alpha;
};

// A transparent picture with the given dots of opaque-ish red.
QImage pictureWith(int width, int height, const std::vector<Dot>& dots,
                   QImage::Format format = QImage::Format_ARGB32) {
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    for (const Dot& dot : dots)
        image.setPixelColor(dot.x, dot.y, QColor(255, 0, 0, dot.alpha));
    return image;
}

TEST(ImageTransparencyTrimTests, KeepsTheSmallestRectangleWithAnyOpacity) {
    QImage opaque(40, 30, QImage::Format_ARGB32);
    opaque.fill(Qt::blue);
    const struct {
        const char* name;
        QImage image;
        PixelRect bounds;
    } cases[] = {
        {"fully transparent keeps everything", pictureWith(40, 30, {}), {0, 0, 40, 30}},
        {"fully opaque keeps everything", opaque, {0, 0, 40, 30}},
        {"one faint pixel", pictureWith(100, 100, {{10, 70, 1}}), {10, 70, 1, 1}},
        {"content across the first band's edge",
         pictureWith(100, 100, {{5, 63, 255}, {7, 64, 255}}),
         {5, 63, 3, 2}},
        {"several dots span their box",
         pictureWith(200, 150, {{120, 3, 9}, {20, 140, 255}, {199, 80, 128}}),
         {20, 3, 180, 138}},
        {"corners keep everything",
         pictureWith(70, 130, {{0, 0, 255}, {69, 129, 255}}),
         {0, 0, 70, 130}},
        {"premultiplied",
         pictureWith(80, 80, {{30, 40, 1}}, QImage::Format_ARGB32_Premultiplied),
         {30, 40, 1, 1}},
        {"16 bits a channel",
         pictureWith(80, 80, {{2, 79, 255}}, QImage::Format_RGBA64),
         {2, 79, 1, 1}},
        {"alpha only", pictureWith(80, 80, {{50, 10, 200}}, QImage::Format_Alpha8), {50, 10, 1, 1}},
        {"no alpha channel",
         QImage(pictureWith(20, 10, {}).convertToFormat(QImage::Format_RGB32)),
         {0, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto trimmed = ImageTransparencyTrim::trim(c.image);
        ASSERT_TRUE(trimmed);
        EXPECT_EQ(trimmed->bounds, c.bounds);
        EXPECT_EQ(trimmed->image.size(), QSize(int(c.bounds.width), int(c.bounds.height)));
    }
}

TEST(ImageTransparencyTrimTests, CroppedImageKeepsTheSourcePixelsFormatAndColourSpace) {
    QImage source =
        pictureWith(90, 90, {{20, 30, 77}, {60, 31, 255}, {40, 50, 3}}, QImage::Format_RGBA8888);
    source.setColorSpace(QColorSpace::DisplayP3);

    const auto trimmed = ImageTransparencyTrim::trim(source);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->bounds, PixelRect(20, 30, 41, 21));
    EXPECT_EQ(trimmed->image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(trimmed->image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(trimmed->image, source.copy(20, 30, 41, 21));
    EXPECT_EQ(trimmed->image.pixelColor(0, 0), QColor(255, 0, 0, 77));
}

TEST(ImageTransparencyTrimTests, ImagesOutsideTheLimitsAreInvalidSize) {
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"too wide", QImage(32'769, 1, QImage::Format_Alpha8)},
        {"no rows", QImage(1, 0, QImage::Format_Alpha8)},
        {"too many pixels", QImage(32'768, 1'954, QImage::Format_Alpha8)},
        {"null", QImage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto trimmed = ImageTransparencyTrim::trim(c.image);
        ASSERT_FALSE(trimmed);
        EXPECT_EQ(trimmed.error(), ImageFailure::invalidSize);
    }
}

TEST(ImageTransparencyTrimTests, LargestImageIsScannedToItsShortLastBand) {
    // 1953 rows: 30 whole bands and a last one of 33 rows.
    QImage image(32'768, 1'953, QImage::Format_Alpha8);
    ASSERT_FALSE(image.isNull());
    image.fill(0);
    image.scanLine(1'952)[32'767] = 1;
    image.scanLine(1'920)[4] = 255;

    const auto trimmed = ImageTransparencyTrim::trim(image);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->bounds, PixelRect(4, 1'920, 32'764, 33));
}

TEST(ImageTransparencyTrimTests, CancelledCallerGetsNoResult) {
    const TaskScope cancelled;
    EXPECT_THROW((void)ImageTransparencyTrim::trim(pictureWith(10, 10, {{1, 1, 255}})),
                 CancellationError);
}

} // namespace
} // namespace vistrel
