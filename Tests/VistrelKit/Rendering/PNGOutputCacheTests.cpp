#include "VistrelKit/Rendering/PNGOutputCache.h"

#include "RenderingFixtures.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

RenderedOutputIdentity identityOf(const RenderSnapshot& snapshot) {
    const ShotDocument& document = snapshot.document();
    return {snapshot.asset(),   document.id,    document.revision,
            document.pixelSize, document.edits, document.content};
}

class PNGOutputCacheTests : public ::testing::Test {
protected:
    const RenderSnapshot snapshot = snapshotOf(noiseSource(4, 4));
    const RenderedOutputIdentity identity = identityOf(snapshot);
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QUuid third = QUuid::createUuid();
};

TEST_F(PNGOutputCacheTests, AnEntryIsFoundOnlyForItsOwnerAndIdentity) {
    PNGOutputCache cache(100);
    cache.insert("abc", first, identity);
    EXPECT_EQ(cache.png(first, identity), QByteArray("abc"));
    EXPECT_EQ(cache.png(second, identity), std::nullopt);

    RenderedOutputIdentity later = identity;
    later.revision += 1;
    RenderedOutputIdentity otherAsset = identity;
    otherAsset.asset = snapshotOf(noiseSource(4, 4)).asset();
    for (const auto& other : {later, otherAsset})
        EXPECT_EQ(cache.png(first, other), std::nullopt);
    // A miss leaves the stale entry counted until its owner stores again.
    EXPECT_EQ(cache.statistics().bytes, 3);
}

TEST_F(PNGOutputCacheTests, DataBeyondTheLimitDropsTheOwnersEntryAndStoresNothing) {
    PNGOutputCache cache(10);
    cache.insert("12345", first, identity);
    cache.insert(QByteArray(11, 'x'), first, identity);
    EXPECT_EQ(cache.png(first, identity), std::nullopt);
    EXPECT_EQ(cache.statistics().bytes, 0);
    EXPECT_EQ(cache.statistics().evictions, 0);
}

TEST_F(PNGOutputCacheTests, DataOfTheWholeLimitEvictsEveryOtherEntryOldestFirst) {
    PNGOutputCache cache(10);
    cache.insert("1234", first, identity);
    cache.insert("1234", second, identity);
    cache.insert(QByteArray(10, 'x'), third, identity);
    EXPECT_EQ(cache.statistics().bytes, 10);
    EXPECT_EQ(cache.statistics().evictions, 2);
    EXPECT_TRUE(cache.png(third, identity));
}

TEST_F(PNGOutputCacheTests, AHitProtectsItsEntryFromEviction) {
    PNGOutputCache cache(10);
    cache.insert("1234", first, identity);
    cache.insert("1234", second, identity);
    ASSERT_TRUE(cache.png(first, identity));
    cache.insert("1234", third, identity);
    EXPECT_TRUE(cache.png(first, identity));
    EXPECT_FALSE(cache.png(second, identity));
}

TEST_F(PNGOutputCacheTests, ReplacingAnEntryFreesItsBytesBeforeMakingRoom) {
    PNGOutputCache cache(10);
    cache.insert("12", first, identity);
    cache.insert("12345678", second, identity);
    cache.insert("87654321", second, identity);
    EXPECT_EQ(cache.statistics().evictions, 0);
    EXPECT_TRUE(cache.png(first, identity));
    cache.insert("", third, identity);
    EXPECT_EQ(cache.png(third, identity), QByteArray());
    cache.remove(second);
    cache.remove(second);
    EXPECT_EQ(cache.statistics().bytes, 2);
}

} // namespace
} // namespace vistrel
