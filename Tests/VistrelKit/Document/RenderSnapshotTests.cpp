#include "VistrelKit/Document/RenderSnapshot.h"

#include "DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class RenderSnapshotTests : public ::testing::Test {
protected:
    RenderSnapshot snapshotOf(std::vector<DocumentAssetReference> references,
                              DocumentAssets assets) const {
        ShotDocument document = ShotDocument::make(QUuid::createUuid(), {}, {20, 20});
        for (const DocumentAssetReference& reference : references)
            document.edits.annotations.push_back(imageAnnotationOf(reference));
        return RenderSnapshot(m_source, document, std::move(assets));
    }
    static DocumentAssetReference changed(const DocumentAssetReference& reference,
                                          std::int64_t byteCount, PixelSize size) {
        return DocumentAssetReference::make(QUuid::createUuid(), reference.digest(), byteCount,
                                            size)
            .value();
    }

    const ImageAsset::Pointer m_source =
        ImageAsset::fromSnapshotImage(QImage(20, 20, QImage::Format_ARGB32));
    const DocumentAsset m_picture = assetOf(encodedPng(3, 2));
    const DocumentAsset m_other = assetOf(encodedPng(2, 3));
};

TEST_F(RenderSnapshotTests, DocumentWithoutReferencesNeedsNoAssets) {
    EXPECT_TRUE(snapshotOf({}, DocumentAssets()).validateAssets());
    EXPECT_TRUE(snapshotOf({}, setOf({m_picture})).validateAssets());
}

TEST_F(RenderSnapshotTests, ReferencesMatchByPictureNotById) {
    const DocumentAssetReference& held = m_picture.reference();
    const DocumentAssets assets = setOf({m_picture});
    EXPECT_TRUE(
        snapshotOf({changed(held, held.byteCount(), held.pixelSize())}, assets).validateAssets());
    const struct {
        const char* name;
        std::vector<DocumentAssetReference> references;
    } refused[] = {
        {"other byte count", {changed(held, held.byteCount() + 1, held.pixelSize())}},
        {"other pixel size", {changed(held, held.byteCount(), {2, 3})}},
        {"missing after a held one", {held, m_other.reference()}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snapshotOf(c.references, assets).validateAssets().error(),
                  DocumentFailure::invalid);
    }
}

TEST_F(RenderSnapshotTests, FrameBackgroundMustBeHeldToo) {
    RenderSnapshot snapshot = snapshotOf({m_picture.reference()}, setOf({m_picture}));
    ShotDocument document = snapshot.document();
    document.edits.output = OutputStyle{};
    document.edits.output->frame = OutputFrame{};
    document.edits.output->frame->image = m_other.reference();
    EXPECT_FALSE(RenderSnapshot(m_source, document, setOf({m_picture})).validateAssets());
    EXPECT_TRUE(RenderSnapshot(m_source, document, setOf({m_picture, m_other})).validateAssets());
}

TEST_F(RenderSnapshotTests, SnapshotOfAnImageTakesItsSize) {
    QImage composed(33, 17, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::green);
    const RenderSnapshot snapshot = RenderSnapshot::fromImage(
        composed, ShotDocument::make(QUuid::createUuid(), {}, {33, 17}), DocumentAssets());
    EXPECT_EQ(snapshot.asset()->pixelSize(), PixelSize(33, 17));
    EXPECT_EQ(snapshot.image().value(), composed);
}

} // namespace
} // namespace vistrel
