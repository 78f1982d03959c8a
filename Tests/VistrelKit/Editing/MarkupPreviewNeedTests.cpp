#include "VistrelKit/Editing/MarkupPreviewNeed.h"

#include "EditingFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

ImageAsset::Pointer makeAsset() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return *ImageAsset::fromImage(image, QUuid::createUuid());
}

Annotation mosaic(double block) {
    Annotation redact = testing::box(0, 0, 10, 10);
    redact.kind = AnnotationKind::redact;
    redact.redactionStyle = RedactionStyle::mosaic;
    redact.mosaicBlockSize = block;
    return redact;
}

TEST(MarkupPreviewNeedTests, MovingRecolouringAndRetypingChangeNothing) {
    const auto asset = makeAsset();
    Annotation shape = testing::box(0, 0, 10, 10);
    const auto before = MarkupPreviewNeed::of(*asset, {shape, mosaic(12)});
    shape.points = {{50, 50}, {90, 70}};
    shape.color = InkColor::blueInk;
    shape.text = "moved";
    Annotation movedMosaic = mosaic(12);
    movedMosaic.points = {{30, 30}, {40, 40}};
    EXPECT_EQ(MarkupPreviewNeed::of(*asset, {shape, movedMosaic}), before);
    EXPECT_NE(MarkupPreviewNeed::of(*makeAsset(), {shape, movedMosaic}), before)
        << "another asset object";
}

TEST(MarkupPreviewNeedTests, MosaicSizesRoundHalvesAwayAndCountOnce) {
    const auto asset = makeAsset();
    EXPECT_EQ(MarkupPreviewNeed::of(*asset, {mosaic(12.5), mosaic(11.5), mosaic(11.6)}).mosaic,
              (std::vector<std::int64_t>{12, 13}));
}

TEST(MarkupPreviewNeedTests, OnlySmoothedPenStrokesAndLensesAddNeeds) {
    const auto asset = makeAsset();
    Annotation pen(AnnotationKind::pen);
    pen.points = {{0, 0}, {5, 5}};
    pen.appearance.penSmoothing = 0;
    Annotation lens(AnnotationKind::magnifier);
    lens.points = {{0, 0}, {5, 5}};
    EXPECT_TRUE(MarkupPreviewNeed::of(*asset, {pen}).pens.empty());
    pen.appearance.penSmoothing = 0.5;
    const auto need = MarkupPreviewNeed::of(*asset, {pen, lens});
    EXPECT_EQ(need.pens.size(), 1u);
    EXPECT_TRUE(need.source);
}

} // namespace
} // namespace vistrel
