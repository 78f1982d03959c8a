#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Annotations/CanvasStyle.h"
#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Document/DecodedImageCache.h"
#include "VistrelKit/Document/DocumentManifestCache.h"
#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Document/ImageFileImports.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Document/LatestCheckpointWriter.h"
#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Output/OutputStyle.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const InkColor black{0.04, 0.04, 0.05};

TEST(StoredFieldDefaultsTests, NamedInksHaveTheirComponents) {
    const struct {
        const char* name;
        InkColor ink;
        InkColor expected;
    } cases[] = {
        {"black", InkColor::black, black},
        {"red", InkColor::redInk, {1.0, 0.22, 0.25}},
        {"blue", InkColor::blueInk, {0.12, 0.43, 1.0}},
        {"yellow", InkColor::yellow, {1.0, 0.8, 0.08}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ink, c.expected);
    }
}

TEST(StoredFieldDefaultsTests, DocumentRecordsStartEmpty) {
    const Annotation annotation(AnnotationKind::image);
    EXPECT_FALSE(annotation.image);
    EXPECT_FALSE(annotation.imageReference);
    EXPECT_FALSE(annotation.magnifierSource);
    EXPECT_FALSE(annotation.groupID);

    const EditState edits;
    EXPECT_FALSE(edits.crop);
    EXPECT_FALSE(edits.canvas);
    EXPECT_FALSE(edits.output);

    const ShotDocument document;
    EXPECT_EQ(document.schemaVersion, 1);
    EXPECT_FALSE(document.trashedAt);
    EXPECT_FALSE(document.content);
}

TEST(StoredFieldDefaultsTests, SessionsCachesAndAssetsStartEmpty) {
    const DocumentSession session(
        ImageAsset::fromSnapshotImage(QImage(2, 2, QImage::Format_ARGB32)), QStringLiteral("Shot"));
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.canRedo());

    const DecodedImageCache cache(1024);
    const DecodedImageCacheStats statistics = cache.statistics();
    EXPECT_EQ(statistics.bytes, 0);
    EXPECT_EQ(statistics.count, 0);
    EXPECT_EQ(statistics.evictions, 0);

    const QImage image(2, 2, QImage::Format_ARGB32);
    const auto first = ImageAsset::fromSnapshotImage(image);
    const auto second = ImageAsset::fromSnapshotImage(image);
    EXPECT_FALSE(first->decodeCacheID().isNull());
    EXPECT_NE(first->decodeCacheID(), second->decodeCacheID());

    const ImageFileImports imports;
    EXPECT_EQ(imports.pendingCount(), 0);
}

TEST(StoredFieldDefaultsTests, BackgroundWorkersStartIdle) {
    const LatestImagePreparation<int, int> preparation([](int value) { return value; });
    EXPECT_FALSE(preparation.isPreparing());
    EXPECT_EQ(preparation.startedCount(), 0);

    const LatestCheckpointWriter<int> writer([](int) -> Task<void> { co_return; });
    EXPECT_FALSE(writer.isWriting());
    EXPECT_FALSE(writer.hasPendingValue());
    EXPECT_EQ(writer.startedCount(), 0);
}

TEST(StoredFieldDefaultsTests, AppearanceRecordsStartFromTheirDeclaredValues) {
    const AnnotationShadow shadow{
        .enabled = false, .color = black, .opacity = 0.35, .blur = 4, .distance = 2, .angle = 90};
    const TextBackground background{.style = TextBackgroundStyle::none,
                                    .color = black,
                                    .secondaryColor = black,
                                    .opacity = 1,
                                    .padding = 6,
                                    .cornerRadius = 4,
                                    .strokeWidth = 2,
                                    .glyphStrokeWidth = 2};
    const CanvasBorder border{
        .enabled = false, .width = 1, .color = black, .opacity = 1, .cornerRadius = 0};
    const AnnotationAppearance appearance{.dash = StrokeDash::solid,
                                          .arrowHead = ArrowHead::open,
                                          .secondaryColor = std::nullopt,
                                          .cornerRadius = 0,
                                          .fillOpacity = 1,
                                          .shadow = shadow,
                                          .fontName = QString(),
                                          .textAlignment = TextAlignment::left,
                                          .autoWidth = false,
                                          .textBackground = background,
                                          .highlightStyle = HighlightStyle::rectangle,
                                          .numberValue = 1,
                                          .numberFormat = NumberFormat::decimal,
                                          .badgeShape = BadgeShape::circle,
                                          .magnification = 2,
                                          .blurRadius = 8,
                                          .spotlightOpacity = 0.6,
                                          .penSmoothing = std::nullopt};
    EXPECT_EQ(AnnotationShadow(), shadow);
    EXPECT_EQ(TextBackground(), background);
    EXPECT_EQ(CanvasBorder(), border);
    EXPECT_EQ(AnnotationAppearance(), appearance);
    EXPECT_FALSE(AnnotationAppearance().shadow.enabled);

    // The starting cases are the first ones declared.
    EXPECT_EQ(rawValue(allCases<TextBackgroundStyle>().front()), "none");
    EXPECT_EQ(rawValue(allCases<TextAlignment>().front()), "left");
    EXPECT_EQ(rawValue(allCases<NumberFormat>().front()), "decimal");
    EXPECT_EQ(rawValue(allCases<BadgeShape>().front()), "circle");
}

TEST(StoredFieldDefaultsTests, OutputFrameStartsWithAnEnabledStrongerShadow) {
    const OutputFrame expected{.padding = 48,
                               .cornerRadius = 12,
                               .background = OutputFrame::Background::solid,
                               .color = {1, 1, 1},
                               .secondaryColor = {0.65, 0.75, 0.95},
                               .opacity = 1,
                               .image = std::nullopt,
                               .shadow = {.enabled = true,
                                          .color = black,
                                          .opacity = 0.25,
                                          .blur = 16,
                                          .distance = 8,
                                          .angle = 90}};
    EXPECT_EQ(OutputFrame(), expected);
    EXPECT_FALSE(OutputStyle{}.frame);
}

TEST(StoredFieldDefaultsTests, ManifestCacheAndHoldsStartEmpty) {
    const DocumentManifestCache manifests;
    EXPECT_EQ(manifests.byteLimit(), 33'554'432);
    EXPECT_EQ(manifests.countLimit(), 2'048);
    EXPECT_EQ(manifests.statistics(), DocumentManifestCache::Statistics{});

    const DocumentReferences references(DocumentReferenceStore{});
    EXPECT_FALSE(references.onRelease());
}

} // namespace
} // namespace vistrel
