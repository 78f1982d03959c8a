#include "VistrelKit/ImageOutput/ImageCompositionLayout.h"

#include "VistrelKit/Rendering/RenderingFixtures.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <gtest/gtest.h>

#include <limits>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Mode = ImageCompositionConfiguration::Mode;
using Alignment = ImageCompositionConfiguration::Alignment;

ImageCompositionConfiguration options(Mode mode, double spacing = 16,
                                      Alignment alignment = Alignment::center, double scale = 1,
                                      std::int64_t columns = 2) {
    return {mode, columns, spacing, alignment, scale, 0.5, InkColor{1, 1, 1}, 1};
}

// A reference of any size; the layout looks at sizes alone.
DocumentAssetReference sized(std::int64_t width, std::int64_t height) {
    return DocumentAssetReference::make(QUuid::createUuid(), QString(64, u'a'), 100,
                                        {width, height})
        .value();
}

std::vector<PixelRect> rects(const ImageCompositionLayout& layout) {
    std::vector<PixelRect> all;
    for (const auto& placement : layout.placements())
        all.push_back(placement.rect);
    return all;
}

TEST(ImageCompositionLayout, TheLayoutsPlaceTheirInputsAndSizeTheWhole) {
    const std::vector pair{sized(80, 60), sized(64, 60)};
    const std::vector five(5, sized(100, 50));
    const struct {
        const char* name;
        std::vector<DocumentAssetReference> images;
        ImageCompositionConfiguration configuration;
        PixelSize size;
        std::vector<PixelRect> rects;
    } cases[] = {
        {"vertical", pair, options(Mode::vertical), {80, 136}, {{0, 0, 80, 60}, {8, 76, 64, 60}}},
        {"horizontal",
         {sized(80, 60), sized(64, 40)},
         options(Mode::horizontal, 10, Alignment::trailing),
         {154, 60},
         {{0, 0, 80, 60}, {90, 20, 64, 40}}},
        {"grid",
         five,
         options(Mode::grid, 10),
         {210, 170},
         {{0, 0, 100, 50},
          {110, 0, 100, 50},
          {0, 60, 100, 50},
          {110, 60, 100, 50},
          {0, 120, 100, 50}}},
        {"grid of fewer inputs than columns",
         std::vector(3, sized(10, 10)),
         options(Mode::grid, 0, Alignment::center, 1, 16),
         {30, 10},
         {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}}},
        {"overlay", pair, options(Mode::overlay), {80, 60}, {{0, 0, 80, 60}, {8, 0, 64, 60}}},
        {"vertical leading at half scale",
         {sized(101, 10), sized(51, 10)},
         options(Mode::vertical, 0, Alignment::leading, 0.5),
         {51, 10},
         {{0, 0, 50.5, 5}, {0, 5, 25.5, 5}}},
    };
    for (const auto& c : cases) {
        const auto layout = ImageCompositionLayout::make(c.images, c.configuration);
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->pixelSize(), c.size) << c.name;
        EXPECT_EQ(rects(*layout), c.rects) << c.name;
    }
}

TEST(ImageCompositionLayout, OnlyOverlayFadesTheLaterInputs) {
    const std::vector three(3, sized(10, 10));
    for (const Mode mode : allCases<Mode>()) {
        const auto layout = ImageCompositionLayout::make(three, options(mode)).value();
        const double later = mode == Mode::overlay ? 0.5 : 1;
        EXPECT_EQ(layout.placements()[0].opacity, 1);
        EXPECT_EQ(layout.placements()[1].opacity, later);
        EXPECT_EQ(layout.placements()[2].opacity, later);
    }
}

TEST(ImageCompositionLayout, CountsOptionsAndSizesOutOfRangeAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto with = [](auto change) {
        ImageCompositionConfiguration configuration = options(Mode::vertical);
        change(configuration);
        return configuration;
    };
    const std::vector pair(2, sized(10, 10));
    const struct {
        const char* name;
        std::vector<DocumentAssetReference> images;
        ImageCompositionConfiguration configuration;
        RenderFailure failure;
    } cases[] = {
        {"one input", {sized(10, 10)}, options(Mode::vertical), DocumentFailure::invalid},
        {"65 inputs", std::vector(65, sized(10, 10)), options(Mode::vertical),
         DocumentFailure::invalid},
        {"columns 0", pair, with([](auto& c) { c.columns = 0; }), DocumentFailure::invalid},
        {"columns 17", pair, with([](auto& c) { c.columns = 17; }), DocumentFailure::invalid},
        {"spacing -1", pair, with([](auto& c) { c.spacing = -1; }), DocumentFailure::invalid},
        {"spacing 1025", pair, with([](auto& c) { c.spacing = 1025; }), DocumentFailure::invalid},
        {"scale 0.04", pair, with([](auto& c) { c.scale = 0.04; }), DocumentFailure::invalid},
        {"scale 4.01", pair, with([](auto& c) { c.scale = 4.01; }), DocumentFailure::invalid},
        {"opacity 1.5", pair, with([](auto& c) { c.overlayOpacity = 1.5; }),
         DocumentFailure::invalid},
        {"colour 1.5", pair, with([](auto& c) { c.background.green = 1.5; }),
         DocumentFailure::invalid},
        {"spacing NaN", pair, with([=](auto& c) { c.spacing = nan; }), DocumentFailure::invalid},
        {"64,000,000 pixels", std::vector(4, sized(4'000, 4'000)),
         options(Mode::grid, 0, Alignment::center, 1, 2), ImageFailure::invalidSize},
        {"taller than 32,768", std::vector(3, sized(10, 11'000)), options(Mode::vertical, 0),
         ImageFailure::invalidSize},
    };
    for (const auto& c : cases) {
        const auto layout = ImageCompositionLayout::make(c.images, c.configuration);
        ASSERT_FALSE(layout) << c.name;
        EXPECT_EQ(layout.error(), c.failure) << c.name;
    }
    EXPECT_TRUE(ImageCompositionLayout::make(std::vector(64, sized(10, 10)),
                                             options(Mode::grid, 0, Alignment::center, 1, 8)));
}

TEST(ImageCompositionLayout, TotalsJustAboveAWholePixelAreNotRoundedUp) {
    const auto size = [](double spacing) {
        return ImageCompositionLayout::make({sized(10, 45), sized(10, 45)},
                                            options(Mode::vertical, spacing))
            .value()
            .pixelSize()
            .height;
    };
    EXPECT_EQ(size(10.000000001), 100);
    EXPECT_EQ(size(10.1), 101);
}

class ComposedDocument : public ::testing::Test {
protected:
    static DocumentAsset assetOf(const QImage& image) {
        return DocumentAsset::make(ImageAsset::pngData(image).value(), QUuid::createUuid()).value();
    }
    static QImage filled(int width, int height, QColor colour) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }

    const DocumentAsset red = assetOf(filled(80, 60, Qt::red));
    const DocumentAsset blue = assetOf(filled(64, 60, Qt::blue));
    const DocumentAssets assets = DocumentAssets::make({red, blue}).value();
    const ImageCompositionLayout layout =
        ImageCompositionLayout::make({red.reference(), blue.reference()}, options(Mode::vertical))
            .value();
};

TEST_F(ComposedDocument, HoldsTheFlattenedImageAndEveryInputAsAnAnnotation) {
    const RenderSnapshot shot = layout.makeDocument(assets, "Combined").value();
    const ShotDocument& document = shot.document();
    EXPECT_EQ(document.schemaVersion, 7);
    EXPECT_EQ(document.content, DocumentContentKind::composition);
    EXPECT_EQ(document.title, "Combined");
    EXPECT_EQ(document.pixelSize, (PixelSize{80, 136}));
    EXPECT_FALSE(document.edits.crop);
    EXPECT_FALSE(document.edits.output);
    ASSERT_EQ(document.edits.annotations.size(), 2u);
    EXPECT_EQ(document.edits.annotations[1].imageReference, blue.reference());
    EXPECT_EQ(shot.assets().values().size(), 2u);
    EXPECT_TRUE(document.validated());
    EXPECT_TRUE(shot.validateAssets());

    const QImage source = shot.image().value();
    ASSERT_EQ(source.size(), QSize(80, 136));
    EXPECT_EQ(source.pixelColor(40, 30), QColor(Qt::red));
    EXPECT_EQ(source.pixelColor(40, 100), QColor(Qt::blue));
    EXPECT_EQ(source.pixelColor(2, 100), QColor(Qt::white)); // beside the narrower input
    EXPECT_EQ(source.pixelColor(40, 68), QColor(Qt::white)); // the spacing
}

TEST_F(ComposedDocument, PreviewIsBoundedAndMissingAssetsAreRefused) {
    const QImage preview = layout.preview(assets, 40).value();
    EXPECT_LE(std::max(preview.width(), preview.height()), 40);
    const auto onlyRed = DocumentAssets::make({red}).value();
    EXPECT_EQ(layout.makeDocument(onlyRed, "x").error(), RenderFailure(DocumentFailure::invalid));
}

Task<PixelSize> composedAfter(const ParkedContinuation<>& start, ImageCompositionLayout layout,
                              DocumentAssets assets) {
    co_await start;
    co_return layout.makeDocument(assets, "x").value().document().pixelSize;
}

TEST_F(ComposedDocument, ACancelledTaskGetsNoDocument) {
    const ParkedContinuation<> start;
    const auto handle = spawnDetached(MainExecutor::shared(), composedAfter(start, layout, assets));
    runUntil([&] { return start.isParked(); });
    handle.cancel();
    start.resume();
    EXPECT_THROW(runUntilComplete(handle), CancellationError);
}

} // namespace
} // namespace vistrel
