#include "VistrelKit/ImageOutput/ImageExportRecipe.h"

#include "VistrelKit/Rendering/RenderingFixtures.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Format = ImageExportRecipe::Format;

constexpr InkColor white{1, 1, 1};

// 40 x 30 of noise inside 8 pixels of fully transparent padding: 56 x 46.
RenderSnapshot paddedShot() {
    OutputFrame frame;
    frame.padding = 8;
    frame.cornerRadius = 0;
    frame.opacity = 0;
    frame.shadow.enabled = false;
    EditState edits;
    edits.output = OutputStyle{{}, frame};
    return snapshotOf(noiseSource(40, 30), edits);
}

ImageExportRecipe recipe(Format format, std::optional<PixelSize> size = std::nullopt,
                         double quality = 0.9, InkColor background = white) {
    return ImageExportRecipe::make(paddedShot(), format, size, quality, background).value();
}

QImage decoded(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    return reader.read();
}

TEST(ImageExportRecipe, FormatsAreNamedExactly) {
    EXPECT_EQ(ImageExportRecipe::formatFromRawValue("png"), Format::png);
    EXPECT_EQ(ImageExportRecipe::formatFromRawValue("jpeg"), Format::jpeg);
    for (const char* other : {"JPEG", "jpg", "PNG", ""})
        EXPECT_EQ(ImageExportRecipe::formatFromRawValue(other), std::nullopt) << other;
    EXPECT_EQ(ImageExportRecipe::fileExtension(Format::jpeg), "jpg");
}

TEST(ImageExportRecipe, QualityAndBackgroundMustLieInTheUnitRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double quality;
        InkColor background;
        bool accepted;
    } cases[] = {
        {0, {0, 0, 0}, true},      {1, white, true},    {1.01, white, false},
        {-0.1, white, false},      {nan, white, false}, {0.5, {1.5, 0, 0}, false},
        {0.5, {0, nan, 0}, false},
    };
    for (const auto& c : cases) {
        const auto made = ImageExportRecipe::make(paddedShot(), Format::jpeg, std::nullopt,
                                                  c.quality, c.background);
        EXPECT_EQ(bool(made), c.accepted) << c.quality;
        if (!made) {
            EXPECT_EQ(made.error(), RenderFailure(DocumentFailure::invalid));
        }
    }
}

TEST(ImageExportRecipe, SizesComeFromTheProjection) {
    EXPECT_EQ(recipe(Format::png).pixelSize(), (PixelSize{56, 46}));
    EXPECT_TRUE(recipe(Format::png).usesDefaultPNG());
    EXPECT_FALSE(recipe(Format::jpeg).usesDefaultPNG());
    EXPECT_FALSE(recipe(Format::png, PixelSize{28, 23}).usesDefaultPNG());
    const auto tooLarge =
        ImageExportRecipe::make(paddedShot(), Format::png, PixelSize{32'769, 10}, 0.9, white);
    EXPECT_EQ(tooLarge.error(), RenderFailure(ImageFailure::invalidSize));
}

TEST(ImageExportRecipe, DestinationsMustFitTheFormat) {
    const struct {
        Format format;
        const char* url;
        std::optional<ExportDestinationFailure> failure;
    } cases[] = {
        {Format::png, "file:///tmp/a.PNG", std::nullopt},
        {Format::jpeg, "file:///tmp/a.JPG", std::nullopt},
        {Format::jpeg, "file:///tmp/a.jpeg", std::nullopt},
        {Format::jpeg, "file:///tmp/a.png", ExportDestinationFailure::wrongExtension},
        {Format::png, "file:///tmp/a", ExportDestinationFailure::wrongExtension},
        {Format::png, "https://example.com/a.png", ExportDestinationFailure::unsupportedScheme},
    };
    for (const auto& c : cases) {
        const auto fits = recipe(c.format).validateDestination(QUrl(c.url));
        EXPECT_EQ(fits ? std::nullopt : std::optional(fits.error()), c.failure) << c.url;
    }
}

TEST(ImageExportRecipe, AWrongExtensionSaysTheSettingsDoNotFit) {
    EXPECT_EQ(errorDescription(ExportDestinationFailure::wrongExtension), L10n::uiInvalidExport());
    EXPECT_NE(errorDescription(ExportDestinationFailure::wrongExtension),
              errorDescription(ExportDestinationFailure::unsupportedScheme));
}

TEST(ImageExportRecipe, PNGKeepsTheTransparentPadding) {
    const QImage image = decoded(recipe(Format::png).encoded().value(), "png");
    ASSERT_EQ(image.size(), QSize(56, 46));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
}

TEST(ImageExportRecipe, JPEGFlattensTransparencyOverTheBackground) {
    const InkColor matte{0.2, 0.4, 0.6};
    EXPECT_EQ(matte.hexRGB(), "#336699");
    const QImage image =
        decoded(recipe(Format::jpeg, std::nullopt, 1.0, matte).encoded().value(), "jpeg");
    ASSERT_EQ(image.size(), QSize(56, 46));
    EXPECT_FALSE(image.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(55, 45)}) {
        const QRgb pixel = image.pixel(corner);
        EXPECT_NEAR(qRed(pixel), 0x33, 3);
        EXPECT_NEAR(qGreen(pixel), 0x66, 3);
        EXPECT_NEAR(qBlue(pixel), 0x99, 3);
    }
}

TEST(ImageExportRecipe, JPEGQualityChangesTheBytes) {
    const auto low = recipe(Format::jpeg, PixelSize{112, 92}, 0.1).encoded().value();
    const auto high = recipe(Format::jpeg, PixelSize{112, 92}, 1.0).encoded().value();
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(decoded(low, "jpeg").size(), QSize(112, 92));
}

Task<QByteArray> encodedAfter(const ParkedContinuation<>& start, ImageExportRecipe recipe) {
    co_await start;
    co_return recipe.encoded().value();
}

TEST(ImageExportRecipe, ACancelledTaskEncodesNothing) {
    const ParkedContinuation<> start;
    const auto handle =
        spawnDetached(MainExecutor::shared(), encodedAfter(start, recipe(Format::png)));
    runUntil([&] { return start.isParked(); });
    handle.cancel();
    start.resume();
    EXPECT_THROW(runUntilComplete(handle), CancellationError);
}

} // namespace
} // namespace vistrel
