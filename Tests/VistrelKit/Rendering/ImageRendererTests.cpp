#include "VistrelKit/Rendering/ImageRenderer.h"

#include "RenderingFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

OutputFrame plainFrame(double padding) {
    OutputFrame frame;
    frame.padding = padding;
    frame.shadow.enabled = false;
    return frame;
}

TEST(ImageRendererTests, AShotWithoutEditsIsItsSourcePixelsExactly) {
    const QImage source = noiseSource(257, 131);
    const auto image = ImageRenderer::render(snapshotOf(source));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelDifference(*image, source), "");
    EXPECT_EQ(image->colorSpace(), QColorSpace(QColorSpace::SRgb));
}

// An untouched shot is not painted; the result must be what painting gives, to the PNG byte,
// translucent pixels included, in every source format the shortcut takes and in one it leaves.
TEST(ImageRendererTests, AnUntouchedShotRendersAsPaintingItWould) {
    QImage translucent = noiseSource(97, 61);
    for (int x = 0; x < translucent.width(); ++x) {
        translucent.setPixel(x, 7, qPremultiply(qRgba(200, 40, 90, x % 256)));
        translucent.setPixel(x, 8, 0);
    }
    for (const QImage::Format format :
         {QImage::Format_RGBA8888_Premultiplied, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_ARGB32, QImage::Format_RGB32}) {
        SCOPED_TRACE(int(format));
        const RenderSnapshot snapshot = snapshotOf(translucent.convertToFormat(format));
        const auto rendered = ImageRenderer::render(snapshot);
        // At an explicit size the renderer always paints.
        const auto painted = ImageRenderer::render(snapshot, snapshot.document().pixelSize);
        ASSERT_TRUE(rendered && painted);
        const bool premultiplied = format == QImage::Format_RGBA8888_Premultiplied ||
                                   format == QImage::Format_ARGB32_Premultiplied;
        // Premultiplied sources are their own output, not even copied.
        EXPECT_EQ(rendered->constBits() == snapshot.image()->constBits(), premultiplied);
        EXPECT_EQ(rendered->format(), premultiplied ? format : QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(rendered->colorSpace(), QColorSpace(QColorSpace::SRgb));
        EXPECT_EQ(pixelDifference(*rendered, *painted), "");
        EXPECT_EQ(ImageAsset::pngData(*rendered).value(), ImageAsset::pngData(*painted).value());
    }
}

TEST(ImageRendererTests, OutputSizesFollowTheProjectionAndTheLimit) {
    const struct {
        const char* name;
        QSize source;
        std::optional<PixelRect> crop;
        std::optional<OutputStyle> output;
        std::optional<int> limit;
        QSize expected;
    } cases[] = {
        {"limit rounds up", {3000, 1000}, std::nullopt, std::nullopt, 1000, {1000, 334}},
        {"limit never enlarges", {300, 100}, std::nullopt, std::nullopt, 1000, {300, 100}},
        {"frame of 48",
         {100, 50},
         std::nullopt,
         OutputStyle{{}, plainFrame(48)},
         std::nullopt,
         {196, 146}},
        {"quarter turn with padding",
         {640, 480},
         std::nullopt,
         OutputStyle{{OutputTransform::Rotation::clockwise90, false, false}, plainFrame(10)},
         std::nullopt,
         {500, 660}},
        {"crop", {400, 300}, PixelRect{10, 20, 100, 50}, std::nullopt, std::nullopt, {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditState edits;
        edits.crop = c.crop;
        edits.output = c.output;
        const RenderSnapshot snapshot =
            snapshotOf(noiseSource(c.source.width(), c.source.height()), edits);
        const auto image =
            c.limit ? ImageRenderer::preview(snapshot, *c.limit) : ImageRenderer::render(snapshot);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.expected);
    }
}

TEST(ImageRendererTests, ACropShowsExactlyThoseSourcePixels) {
    const QImage source = noiseSource(200, 120);
    EditState edits;
    edits.crop = PixelRect{30, 40, 90, 50};
    const auto image = ImageRenderer::render(snapshotOf(source, edits));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelDifference(*image, source.copy(30, 40, 90, 50)), "");
}

TEST(ImageRendererTests, AQuarterTurnTurnsTheSourcePixels) {
    const QImage source = noiseSource(64, 32);
    EditState edits;
    edits.output = OutputStyle{{OutputTransform::Rotation::clockwise90, false, false}, {}};
    const auto image = ImageRenderer::render(snapshotOf(source, edits));
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelDifference(*image, source.transformed(QTransform().rotate(90))), "");
}

TEST(ImageRendererTests, AnExactSizeStretchesWithoutInterpolation) {
    QImage source(2, 1, QImage::Format_ARGB32_Premultiplied);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 0, 255));
    const auto image = ImageRenderer::render(snapshotOf(source), PixelSize{8, 3});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(8, 3));
    EXPECT_EQ(image->pixel(3, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image->pixel(4, 1), qRgb(0, 0, 255));
    EXPECT_EQ(ImageRenderer::render(snapshotOf(source), PixelSize{0, 3}).error(),
              RenderFailure(ImageFailure::invalidSize));
}

TEST(ImageRendererTests, AFrameFillsThePaddingAndClipsTheContent) {
    const QImage source = noiseSource(100, 50);
    OutputFrame frame = plainFrame(48);
    frame.color = InkColor{0, 1, 0};
    frame.cornerRadius = 20;
    EditState edits;
    edits.output = OutputStyle{{}, frame};
    const auto image = ImageRenderer::render(snapshotOf(source, edits));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(image->pixel(48 + 50, 48 + 25), source.pixel(50, 25));
    // The rounded corner of the content shows the background.
    EXPECT_EQ(image->pixel(48, 48), qRgb(0, 255, 0));
}

TEST(ImageRendererTests, TheFrameShadowFallsBelowTheContent) {
    OutputFrame frame = plainFrame(40);
    frame.cornerRadius = 0;
    frame.shadow = AnnotationShadow{true, InkColor{0, 0, 0}, 1, 4, 12, 90};
    EditState edits;
    edits.output = OutputStyle{{}, frame};
    QImage source(60, 40, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::white);
    const auto image = ImageRenderer::render(snapshotOf(source, edits));
    ASSERT_TRUE(image);
    const int below = qRed(image->pixel(70, 40 + 40 + 6));
    const int above = qRed(image->pixel(70, 40 - 6));
    EXPECT_LT(below, 128);
    EXPECT_EQ(above, 255);
}

TEST(ImageRendererTests, UntouchedShotsPreviewAsTheirStoredPreview) {
    const RenderSnapshot snapshot = snapshotOf(noiseSource(400, 200));
    const auto preview = ImageRenderer::preview(snapshot, 400);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->cacheKey(), snapshot.asset()->preview().cacheKey());
    const auto reduced = ImageRenderer::preview(snapshot, 100);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->size(), QSize(100, 50));
    EXPECT_EQ(ImageRenderer::preview(snapshot, 0).error(),
              RenderFailure(ImageFailure::invalidSize));
}

TEST(ImageRendererTests, AnAssetOfAnotherSizeIsRefused) {
    const RenderSnapshot good = snapshotOf(noiseSource(40, 30));
    ShotDocument document = good.document();
    document.pixelSize = PixelSize{41, 30};
    const RenderSnapshot bad(good.asset(), document, {});
    EXPECT_EQ(ImageRenderer::render(bad).error(), RenderFailure(ImageFailure::invalidSize));
    EXPECT_EQ(ImageRenderer::preview(bad, 100).error(), RenderFailure(ImageFailure::invalidSize));
}

TEST(ImageRendererTests, ACompositionDrawsNoSource) {
    RenderSnapshot plain = snapshotOf(noiseSource(30, 20));
    ShotDocument document = plain.document();
    document.content = DocumentContentKind::composition;
    const auto image = ImageRenderer::render(RenderSnapshot(plain.asset(), document, {}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(10, 10), 0u);
}

} // namespace
} // namespace vistrel
