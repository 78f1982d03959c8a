#include "VistrelKit/Values/DocumentAssets.h"

#include "VistrelKit/Document/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

TEST(DocumentAssetTests, MakesTheReferenceFromTheBytes) {
    const QByteArray png = encodedPng(7, 3);
    const QUuid id = QUuid::createUuid();
    const auto asset = DocumentAsset::make(png, id);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->reference().id(), id);
    EXPECT_EQ(asset->reference().digest(), DocumentAssetReference::digestOf(png));
    EXPECT_EQ(asset->reference().byteCount(), png.size());
    EXPECT_EQ(asset->reference().pixelSize(), PixelSize(7, 3));
    EXPECT_EQ(asset->pngData(), png);
}

TEST(DocumentAssetTests, RefusesWhatIsNotOneCompleteStillPng) {
    const QByteArray real = encodedPng(4, 4);
    const QByteArray twoFrames = QByteArray("\0\0\0\x02\0\0\0\0", 8);
    QByteArray animated;
    {
        QByteArray control;
        appendChunk(control, "acTL", twoFrames);
        animated = declaredPng(4, 4, QByteArray(1, 'x'), control);
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "JPEG");
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"header alone", real.left(33)},
        {"cut before its end", real.left(real.size() - 12)},
        {"no image data", declaredPng(4, 4, {}).replace("IDAT", "tEXt")},
        {"animated", animated},
        {"another format", jpeg},
        {"too short", real.left(32)},
        {"header not first", QByteArray(real).replace("IHDR", "IHDX")},
        {"too many pixels", declaredPng(32'768, 977)},
        {"too wide", declaredPng(32'769, 1)},
        {"no pixels", declaredPng(0, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asset = DocumentAsset::make(c.bytes, QUuid::createUuid());
        ASSERT_FALSE(asset);
        EXPECT_EQ(asset.error(), DocumentFailure::invalid);
    }
    EXPECT_TRUE(DocumentAsset::make(declaredPng(32'768, 976), QUuid::createUuid()));
}

TEST(DocumentAssetTests, ImageDecodesToTheReferencedSize) {
    const auto decoded = assetOf(encodedPng(5, 6)).image();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(5, 6));
    // Declares a size its bytes do not hold.
    const auto broken = assetOf(declaredPng(5, 6)).image();
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), ImageFailure::unreadable);
}

TEST(DocumentAssetTests, CancelledTaskStopsMaking) {
    const TaskScope cancelled;
    EXPECT_THROW((void)DocumentAsset::make(encodedPng(2, 2), QUuid::createUuid()),
                 CancellationError);
}

TEST(DocumentAssetsTests, SameDigestIsHeldOnceWithTheFirstId) {
    const QByteArray png = encodedPng(3, 3);
    const DocumentAsset first = assetOf(png);
    const DocumentAsset second = assetOf(png);
    const DocumentAssets set = setOf({first, second});
    ASSERT_EQ(set.values().size(), 1u);
    EXPECT_EQ(set.values().begin()->second.reference().id(), first.reference().id());
    EXPECT_EQ(set.byteCount(), png.size());
}

TEST(DocumentAssetsTests, CountLimitAndListLength) {
    std::vector<DocumentAsset> distinct;
    for (int i = 0; i <= DocumentAssets::maximumCount; ++i)
        distinct.push_back(assetOf(declaredPngOfLength(64, i)));
    const DocumentAsset extra = distinct.back();
    distinct.pop_back();

    std::vector<DocumentAsset> repeated = distinct;
    repeated.insert(repeated.end(), distinct.begin(), distinct.end());
    const auto twice = DocumentAssets::make(repeated);
    ASSERT_TRUE(twice);
    EXPECT_EQ(std::int64_t(twice->values().size()), DocumentAssets::maximumCount);

    repeated.push_back(distinct.front());
    EXPECT_FALSE(DocumentAssets::make(repeated));
    distinct.push_back(extra);
    EXPECT_FALSE(DocumentAssets::make(distinct));
}

TEST(DocumentAssetsTests, ByteLimitAcceptsExactlyTheBudget) {
    const DocumentAsset half = assetOf(declaredPngOfLength(64'000'000, 1));
    const DocumentAsset otherHalf = assetOf(declaredPngOfLength(64'000'000, 2));
    const DocumentAsset small = assetOf(declaredPngOfLength(100, 3));
    const auto full = DocumentAssets::make({half, otherHalf});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->byteCount(), 128'000'000);
    EXPECT_FALSE(DocumentAssets::make({half, otherHalf, small}));
    EXPECT_FALSE(full->merging(setOf({small})));
}

TEST(DocumentAssetsTests, LookupsIgnoreTheIdAndKeepTheHeldOne) {
    const DocumentAsset asset = assetOf(encodedPng(2, 2));
    const DocumentAsset other = assetOf(encodedPng(3, 2));
    const DocumentAssets set = setOf({asset, other});
    const auto sameOtherId =
        DocumentAssetReference::make(QUuid::createUuid(), asset.reference().digest(),
                                     asset.reference().byteCount(), asset.reference().pixelSize())
            .value();
    EXPECT_EQ(set.asset(sameOtherId).value(), asset);
    const auto chosen = set.selecting({asset.reference(), sameOtherId});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->all(), std::vector<DocumentAsset>{asset});
    EXPECT_TRUE(set.selecting({}).value().isEmpty());
}

TEST(DocumentAssetsTests, LookupsRefuseAReferenceThatDescribesAnotherPicture) {
    const DocumentAsset asset = assetOf(encodedPng(2, 2));
    const DocumentAssets set = setOf({asset});
    const DocumentAssetReference& held = asset.reference();
    const struct {
        const char* name;
        QString digest;
        std::int64_t byteCount;
        PixelSize size;
    } cases[] = {
        {"other byte count", held.digest(), held.byteCount() + 1, held.pixelSize()},
        {"other pixel size", held.digest(), held.byteCount(), {2, 3}},
        {"not held", QString(64, QLatin1Char('0')), held.byteCount(), held.pixelSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto wanted =
            DocumentAssetReference::make(QUuid::createUuid(), c.digest, c.byteCount, c.size)
                .value();
        EXPECT_EQ(set.asset(wanted).error(), DocumentFailure::invalid);
        EXPECT_EQ(set.selecting({held, wanted}).error(), DocumentFailure::invalid);
    }
}

TEST(DocumentAssetsTests, AllIsInDigestOrder) {
    std::vector<DocumentAsset> assets;
    for (int i = 0; i < 20; ++i)
        assets.push_back(assetOf(declaredPngOfLength(80, i)));
    const std::vector<DocumentAsset> listed = setOf(assets).all();
    ASSERT_EQ(listed.size(), assets.size());
    for (std::size_t i = 1; i < listed.size(); ++i)
        EXPECT_LT(listed[i - 1].reference().digest(), listed[i].reference().digest());
}

TEST(DocumentAssetsTests, MergingKeepsThisSetsAsset) {
    const QByteArray png = encodedPng(2, 2);
    const DocumentAsset mine = assetOf(png);
    const DocumentAsset theirs = assetOf(png);
    const DocumentAsset extra = assetOf(encodedPng(4, 4));
    const auto merged = setOf({mine}).merging(setOf({theirs, extra}));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->values().size(), 2u);
    EXPECT_EQ(merged->asset(mine.reference())->reference().id(), mine.reference().id());
}

} // namespace
} // namespace vistrel
