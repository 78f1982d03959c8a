#include "VistrelKit/Document/ManifestCache.h"

#include <QString>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

struct FakeRecord {
    QByteArray bytes;
    std::int64_t weight = 10;

    const QByteArray& data() const { return bytes; }
    std::int64_t cost() const { return weight; }
};

using Cache = ManifestCache<QString, FakeRecord>;

// Inserts a record of `cost` whose bytes are the key's name.
void put(Cache& cache, const QString& key, std::int64_t cost = 10) {
    cache.insert(FakeRecord{key.toUtf8(), cost}, key);
}

bool holds(Cache& cache, const QString& key) {
    return cache.record(key, key.toUtf8()).has_value();
}

TEST(ManifestCacheTests, HitReturnsTheRecordMadeFromTheSameBytes) {
    Cache cache(1000, 10);
    cache.insert(FakeRecord{"{\"id\":1}", 42}, "a");
    const auto record = cache.record("a", "{\"id\":1}");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cost(), 42);
    EXPECT_FALSE(cache.record("b", "{\"id\":1}"));
    EXPECT_EQ(cache.statistics(),
              (Cache::Statistics{.bytes = 42, .count = 1, .hits = 1, .misses = 1, .slotCount = 1}));
}

TEST(ManifestCacheTests, ChangedBytesDropTheEntryAndCountOneMiss) {
    Cache cache(1000, 10);
    cache.insert(FakeRecord{"{\"id\":1}", 42}, "a");
    EXPECT_FALSE(cache.record("a", "{\"id\":2}"));
    EXPECT_EQ(cache.statistics().misses, 1);
    EXPECT_EQ(cache.statistics().count, 0);
    EXPECT_EQ(cache.statistics().bytes, 0);
    // The entry is gone: the old bytes no longer match either.
    EXPECT_FALSE(cache.record("a", "{\"id\":1}"));
    EXPECT_EQ(cache.statistics().misses, 2);
}

TEST(ManifestCacheTests, RecordsThatCanNeverFitAreNotHeld) {
    const struct {
        const char* name;
        std::int64_t byteLimit;
        std::int64_t countLimit;
        std::int64_t cost;
    } cases[] = {
        {"no entries allowed", 1000, 0, 10},
        {"negative count limit", 1000, -1, 10},
        {"cost above the byte limit", 100, 10, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cache cache(c.byteLimit, c.countLimit);
        put(cache, "a", c.cost);
        EXPECT_FALSE(holds(cache, "a"));
        EXPECT_EQ(cache.statistics(), (Cache::Statistics{.misses = 1}));
    }
}

TEST(ManifestCacheTests, OversizedRecordForAHeldKeyDropsTheOlderEntry) {
    Cache cache(100, 10);
    put(cache, "a", 50);
    put(cache, "b", 50);
    cache.insert(FakeRecord{"a", 101}, "a");
    EXPECT_FALSE(holds(cache, "a"));
    EXPECT_TRUE(holds(cache, "b"));
    EXPECT_EQ(cache.statistics().bytes, 50);
}

TEST(ManifestCacheTests, CountLimitEvictsTheLeastRecentlyUsed) {
    {
        Cache cache(1000, 2);
        put(cache, "a");
        put(cache, "b");
        put(cache, "c");
        EXPECT_FALSE(holds(cache, "a"));
        EXPECT_TRUE(holds(cache, "b"));
        EXPECT_TRUE(holds(cache, "c"));
    }
    {
        Cache cache(1000, 2);
        put(cache, "a");
        put(cache, "b");
        ASSERT_TRUE(holds(cache, "a")); // now "b" is the least recently used
        put(cache, "c");
        EXPECT_FALSE(holds(cache, "b"));
        EXPECT_TRUE(holds(cache, "a"));
        EXPECT_TRUE(holds(cache, "c"));
    }
}

TEST(ManifestCacheTests, HitOnTheNewestEntryKeepsTheOrder) {
    Cache cache(1000, 2);
    put(cache, "a");
    put(cache, "b");
    ASSERT_TRUE(holds(cache, "b"));
    ASSERT_TRUE(holds(cache, "b"));
    put(cache, "c");
    EXPECT_FALSE(holds(cache, "a"));
    EXPECT_TRUE(holds(cache, "b"));
    EXPECT_TRUE(holds(cache, "c"));
}

TEST(ManifestCacheTests, ByteLimitEvictsOldestEntriesUntilTheRecordFits) {
    Cache cache(100, 10);
    put(cache, "a", 30);
    put(cache, "b", 30);
    put(cache, "c", 30);
    put(cache, "d", 60); // needs 60 free of 10: "a" and "b" go, "c" stays
    EXPECT_FALSE(holds(cache, "a"));
    EXPECT_FALSE(holds(cache, "b"));
    EXPECT_TRUE(holds(cache, "c"));
    EXPECT_TRUE(holds(cache, "d"));
    EXPECT_EQ(cache.statistics().bytes, 90);
    // Exactly filling the budget is allowed.
    put(cache, "e", 10);
    EXPECT_TRUE(holds(cache, "e"));
    EXPECT_EQ(cache.statistics().bytes, 100);
}

TEST(ManifestCacheTests, ReinsertingAKeyReplacesItsEntry) {
    Cache cache(1000, 10);
    cache.insert(FakeRecord{"old", 10}, "a");
    cache.insert(FakeRecord{"new", 25}, "a");
    EXPECT_EQ(cache.statistics().count, 1);
    EXPECT_EQ(cache.statistics().bytes, 25);
    EXPECT_TRUE(cache.record("a", "new"));
}

TEST(ManifestCacheTests, FreedSlotsAreReusedBeforeTheStorageGrows) {
    Cache cache(1000, 3);
    for (const char* key : {"a", "b", "c"})
        put(cache, key);
    for (int round = 0; round < 20; ++round) {
        const QString key = QStringLiteral("k%1").arg(round);
        put(cache, key);                            // evicts one, reuses its slot
        EXPECT_FALSE(cache.record(key, "changed")); // removes the entry, frees its slot
    }
    EXPECT_EQ(cache.statistics().slotCount, 3);
    EXPECT_EQ(cache.statistics().count, 2);
    // The recency list survived the churn: the survivors are still found and evicted in order.
    put(cache, "x");
    put(cache, "y");
    EXPECT_EQ(cache.statistics().count, 3);
    EXPECT_TRUE(holds(cache, "x"));
    EXPECT_TRUE(holds(cache, "y"));
    EXPECT_EQ(cache.statistics().slotCount, 3);
}

} // namespace
} // namespace vistrel
