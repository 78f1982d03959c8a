#include "ClipStoreFixture.h"

namespace vistrel {
namespace {

using testing::clipDocumentOf;
using testing::ClipStoreFixture;
using testing::fileBytes;
using testing::writeFile;

class ClipManifestCacheTests : public ClipStoreFixture {
protected:
    ClipManifestCache::Statistics statistics() {
        return runUntilComplete(m_store->manifestCacheStatistics());
    }
};

TEST_F(ClipManifestCacheTests, AnUnchangedManifestIsAHitAndOneChangedByteAMiss) {
    const ClipDocument document = clipDocumentOf();
    put(document);
    stored(document.id);
    const auto first = statistics();
    EXPECT_EQ(first.count, 1);
    stored(document.id);
    EXPECT_EQ(statistics().hits, first.hits + 1);

    QByteArray bytes = fileBytes(file(document.id, ClipStore::manifestName));
    bytes.replace("\"Clip\"", "\"Clap\"");
    writeFile(file(document.id, ClipStore::manifestName), bytes);
    EXPECT_EQ(stored(document.id).title, QStringLiteral("Clap"));
    const auto changed = statistics();
    EXPECT_EQ(changed.misses, first.misses + 1);
    EXPECT_EQ(changed.count, 1);
    stored(document.id);
    EXPECT_EQ(statistics().hits, changed.hits + 1);
}

TEST_F(ClipManifestCacheTests, ACheckpointLeavesBothFilesCached) {
    ClipDocument document = clipDocumentOf();
    put(document);
    document.title = QStringLiteral("Edited");
    ASSERT_TRUE(runUntilComplete(m_store->checkpoint(document)).hasValue());
    const auto written = statistics();
    EXPECT_EQ(written.count, 2);
    stored(document.id);
    EXPECT_EQ(statistics().hits, written.hits + 2);
    EXPECT_EQ(statistics().misses, written.misses);
}

TEST_F(ClipManifestCacheTests, RecordsCostTheirBytesDocumentTitleAndDigest) {
    const ClipDocument document = clipDocumentOf();
    const QByteArray bytes = document.encoded().value();
    const ClipManifestRecord bare = ClipManifestRecord::copying(bytes);
    EXPECT_EQ(bare.cost(), bytes.size() + 256);
    EXPECT_EQ(bare.withDocument(document).cost(),
              bytes.size() + 256 + std::int64_t(sizeof(ClipDocument)) + 4 + 64);
    EXPECT_NE(bare.data().constData(), bytes.constData());
}

TEST_F(ClipManifestCacheTests, TheCacheKeepsItsLimitsLeastRecentlyUsedOut) {
    ClipManifestCache cache;
    const ClipManifestRecord small = ClipManifestRecord::copying("{}");
    const ClipManifestKey oldest{QUuid::createUuid(), true};
    cache.insert(small, oldest);
    const ClipManifestKey touched{QUuid::createUuid(), false};
    cache.insert(small, touched);
    for (int index = 2; index < ClipManifestCache::defaultCountLimit; ++index)
        cache.insert(small, {QUuid::createUuid(), true});
    EXPECT_TRUE(cache.record(touched, "{}"));
    cache.insert(small, {QUuid::createUuid(), true});
    EXPECT_EQ(cache.statistics().count, ClipManifestCache::defaultCountLimit);
    EXPECT_FALSE(cache.record(oldest, "{}"));
    EXPECT_TRUE(cache.record(touched, "{}"));

    const ClipManifestKey huge{QUuid::createUuid(), true};
    cache.insert(ClipManifestRecord::copying(QByteArray(ClipManifestCache::defaultByteLimit, 'x')),
                 huge);
    EXPECT_FALSE(cache.record(huge, QByteArray(ClipManifestCache::defaultByteLimit, 'x')));
}

} // namespace
} // namespace vistrel
