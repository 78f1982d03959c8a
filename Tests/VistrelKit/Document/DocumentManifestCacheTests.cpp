#include "VistrelKit/Document/DocumentManifestCache.h"

#include "DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

constexpr std::int64_t referenceCost = 64 + 96; // a digest's 64 characters, plus the overhead

QByteArray manifestBytes() {
    return QByteArrayLiteral("{\"schemaVersion\":1}");
}

ShotDocument documentWith(std::vector<Annotation> annotations, const QString& title = "Shot") {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), title, {40, 30});
    document.edits.annotations = std::move(annotations);
    return document;
}

std::int64_t costOf(const ShotDocument& document) {
    return DocumentManifestRecord(manifestBytes(), document).cost();
}

TEST(DocumentManifestCacheTests, CostWithoutADocumentIsTheBytesPlusOverhead) {
    EXPECT_EQ(DocumentManifestRecord::copying(manifestBytes()).cost(),
              manifestBytes().size() + 256);
    EXPECT_EQ(DocumentManifestRecord(QByteArray(), std::nullopt).cost(), 256);
}

TEST(DocumentManifestCacheTests, CostOfADocumentCountsItsAnnotationsAndTexts) {
    const std::int64_t base = manifestBytes().size() + 256 + std::int64_t(sizeof(ShotDocument));
    const std::int64_t plain = base + 4; // "Shot"
    EXPECT_EQ(costOf(documentWith({})), plain);

    const std::vector<PixelPoint> points = {{1, 1}, {2, 2}, {3, 3}};
    Annotation text = annotationOf(AnnotationKind::text, points);
    text.text = QStringLiteral("né"); // three bytes in UTF-8
    text.appearance.fontName = QStringLiteral("Noto");
    const Annotation arrow = annotationOf(AnnotationKind::arrow, points);
    EXPECT_EQ(costOf(documentWith({text, arrow})),
              plain + 2 * std::int64_t(sizeof(Annotation)) + 2 * 3 * 16 + 3 + 4);

    EXPECT_EQ(costOf(documentWith({}, QStringLiteral("スクリーン"))), base + 15);
}

TEST(DocumentManifestCacheTests, CostCountsPicturesAndAssetReferences) {
    const QByteArray png = encodedPng(3, 3);
    const auto reference = assetOf(declaredPng(4, 4)).reference();
    const std::int64_t plain = costOf(documentWith({}));
    const std::int64_t perAnnotation = std::int64_t(sizeof(Annotation)) + 2 * 16;

    Annotation embedded = annotationOf(AnnotationKind::image);
    embedded.image = AnnotationImage::make(png, QUuid::createUuid()).value();
    EXPECT_EQ(costOf(documentWith({embedded})), plain + perAnnotation + png.size() + 64);

    EXPECT_EQ(costOf(documentWith({imageAnnotationOf(reference)})),
              plain + perAnnotation + referenceCost);

    ShotDocument framed = documentWith({});
    OutputFrame frame;
    frame.background = OutputFrame::Background::image;
    frame.image = reference;
    framed.edits.output = OutputStyle{.frame = frame};
    EXPECT_EQ(costOf(framed), plain + referenceCost);
}

TEST(DocumentManifestCacheTests, CopyingKeepsItsOwnBytes) {
    QByteArray buffer = manifestBytes();
    const QByteArray view = QByteArray::fromRawData(buffer.constData(), buffer.size());
    const auto record = DocumentManifestRecord::copying(view);
    buffer[2] = 'X'; // the reader's buffer is reused for the next file
    EXPECT_EQ(record.data(), manifestBytes());
    EXPECT_FALSE(record.document());
}

TEST(DocumentManifestCacheTests, StoreCacheServesTheDecodedDocumentForUnchangedBytes) {
    DocumentManifestCache cache;
    const ShotDocument document = documentWith({});
    cache.insert(DocumentManifestRecord(manifestBytes(), document), "/library/a/document.json");
    const auto hit = cache.record("/library/a/document.json", manifestBytes());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->document(), document);
    EXPECT_FALSE(cache.record("/library/a/document.json", manifestBytes() + ' '));
}

} // namespace
} // namespace vistrel
