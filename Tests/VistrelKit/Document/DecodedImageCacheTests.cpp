#include "VistrelKit/Document/DecodedImageCache.h"

#include "DocumentFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrel {
namespace {

using namespace vistrel::testing;

// A grey image whose cost (bytes per line times height) is exactly `rows` times 100 bytes.
QImage imageOfCost100(int rows = 1) {
    QImage image(100, rows, QImage::Format_Grayscale8);
    image.fill(0);
    return image;
}

// Records the signposts the cache emits.
class Signposts {
public:
    DecodedImageCache::EventSink sink() {
        return [this](const char* name) {
            const std::lock_guard guard(m_lock);
            m_names.emplace_back(name);
        };
    }
    std::vector<std::string> names() const {
        const std::lock_guard guard(m_lock);
        return m_names;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_names;
};

DecodedImageCache::Load loading(const QImage& image, int* calls = nullptr) {
    return [image, calls]() -> Result<QImage, ImageFailure> {
        if (calls)
            ++*calls;
        return image;
    };
}

TEST(DecodedImageCacheTests, HitReturnsTheCachedImageWithoutLoading) {
    Signposts signposts;
    DecodedImageCache cache(1'000, signposts.sink());
    const QUuid id = QUuid::createUuid();
    int calls = 0;
    ASSERT_TRUE(cache.image(id, loading(imageOfCost100(), &calls)));
    const auto again = cache.image(id, loading(imageOfCost100(), &calls));
    ASSERT_TRUE(again);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signposts.names(), (std::vector<std::string>{"DecodedCacheMiss", "DecodedCacheHit"}));
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{100, 1, 0}));
}

// A log sink may look at the cache; were the signpost sent under the table lock, that would
// deadlock.
TEST(DecodedImageCacheTests, SignpostsAreSentOutsideTheTableLock) {
    const DecodedImageCache* observed = nullptr;
    std::vector<DecodedImageCacheStats> seen;
    DecodedImageCache cache(1'000, [&](const char*) { seen.push_back(observed->statistics()); });
    observed = &cache;
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(cache.image(id, loading(imageOfCost100())));
    ASSERT_TRUE(cache.image(id, loading(imageOfCost100())));
    EXPECT_EQ(seen, (std::vector<DecodedImageCacheStats>{{0, 0, 0}, {100, 1, 0}}));
}

TEST(DecodedImageCacheTests, EvictsTheLeastRecentlyUsed) {
    DecodedImageCache cache(300);
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    for (const QUuid& id : {a, b, c})
        ASSERT_TRUE(cache.image(id, loading(imageOfCost100())));
    ASSERT_TRUE(cache.image(a, loading(imageOfCost100())));
    ASSERT_TRUE(cache.image(QUuid::createUuid(), loading(imageOfCost100())));
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{300, 3, 1}));
    int calls = 0;
    ASSERT_TRUE(cache.image(a, loading(imageOfCost100(), &calls)));
    ASSERT_TRUE(cache.image(c, loading(imageOfCost100(), &calls)));
    EXPECT_EQ(calls, 0) << "A was used after B, so B went first";
    ASSERT_TRUE(cache.image(b, loading(imageOfCost100(), &calls)));
    EXPECT_EQ(calls, 1);
}

TEST(DecodedImageCacheTests, BudgetHoldsAnImageOfExactlyItsSizeButNotALargerOne) {
    DecodedImageCache cache(100);
    ASSERT_TRUE(cache.image(QUuid::createUuid(), loading(imageOfCost100())));
    ASSERT_TRUE(cache.image(QUuid::createUuid(), loading(imageOfCost100())));
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{100, 1, 1}));

    QImage tooLarge(101, 1, QImage::Format_Grayscale8);
    tooLarge.fill(0);
    const auto returned = cache.image(QUuid::createUuid(), loading(tooLarge));
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->width(), 101);
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{100, 1, 1}));
}

TEST(DecodedImageCacheTests, NegativeBudgetCachesNothing) {
    DecodedImageCache cache(-1);
    EXPECT_EQ(cache.byteLimit(), 0);
    ASSERT_TRUE(cache.image(QUuid::createUuid(), loading(imageOfCost100())));
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{0, 0, 0}));
}

TEST(DecodedImageCacheTests, FailedDecodeIsPassedOnAndTriedAgain) {
    DecodedImageCache cache(1'000);
    const QUuid id = QUuid::createUuid();
    const auto failed = cache.image(
        id, [] { return Result<QImage, ImageFailure>(failure(ImageFailure::unreadable)); });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), ImageFailure::unreadable);
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{}));
    int calls = 0;
    EXPECT_TRUE(cache.image(id, loading(imageOfCost100(), &calls)));
    EXPECT_EQ(calls, 1);
}

TEST(DecodedImageCacheTests, CancelledRequestDoesNotDecode) {
    DecodedImageCache cache(1'000);
    int calls = 0;
    {
        const TaskScope cancelled;
        EXPECT_THROW((void)cache.image(QUuid::createUuid(), loading(imageOfCost100(), &calls)),
                     CancellationError);
    }
    EXPECT_EQ(calls, 0);
    // The decode lock was released on the way out.
    EXPECT_TRUE(cache.image(QUuid::createUuid(), loading(imageOfCost100(), &calls)));
}

TEST(DecodedImageCacheTests, CancelledDuringDecodeKeepsNothing) {
    DecodedImageCache cache(1'000);
    TaskScope task(TaskScope::Start::running);
    EXPECT_THROW((void)cache.image(QUuid::createUuid(),
                                   [&task]() -> Result<QImage, ImageFailure> {
                                       task.cancel();
                                       return imageOfCost100();
                                   }),
                 CancellationError);
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{}));
}

TEST(DecodedImageCacheTests, ConcurrentRequestsForOneImageDecodeOnce) {
    Signposts signposts;
    DecodedImageCache cache(1'000, signposts.sink());
    const QUuid id = QUuid::createUuid();
    std::mutex lock;
    std::condition_variable changed;
    bool decoding = false;
    bool release = false;
    std::atomic<int> calls = 0;
    const DecodedImageCache::Load slowLoad = [&]() -> Result<QImage, ImageFailure> {
        ++calls;
        std::unique_lock guard(lock);
        decoding = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
        return imageOfCost100();
    };
    std::thread first([&] { EXPECT_TRUE(cache.image(id, slowLoad)); });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return decoding; });
    }
    std::thread second([&] { EXPECT_TRUE(cache.image(id, slowLoad)); });
    // Gives the second request time to pass its first lookup and wait for the decode lock; a
    // loaded machine may take longer, which the check below allows.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        const std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    first.join();
    second.join();
    EXPECT_EQ(calls, 1);
    // A second request that started late finds the image in its first lookup, a hit; one that
    // waited for the decode finds it afterwards and says nothing. Either way, one decode.
    const std::vector<std::string> names = signposts.names();
    EXPECT_TRUE(names == std::vector<std::string>{"DecodedCacheMiss"} ||
                names == (std::vector<std::string>{"DecodedCacheMiss", "DecodedCacheHit"}));
}

TEST(DecodedImageCacheTests, RemovalsKeepTheirOwnCounts) {
    DecodedImageCache cache(1'000);
    const QUuid kept = QUuid::createUuid();
    const QUuid removed = QUuid::createUuid();
    for (const QUuid& id : {kept, removed, QUuid::createUuid()})
        ASSERT_TRUE(cache.image(id, loading(imageOfCost100())));
    cache.remove(removed);
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{200, 2, 0}));
    cache.removeAll();
    EXPECT_EQ(cache.statistics(), (DecodedImageCacheStats{0, 0, 2}));
}

} // namespace
} // namespace vistrel
