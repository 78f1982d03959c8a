#include "VistrelKit/Document/ThumbnailRequests.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>
#include <mutex>
#include <vector>

namespace vistrel {
namespace {

enum class FakeFailure { broken };

using Requests = ThumbnailRequests<QString, QString, FakeFailure>;
using Thumbnail = Requests::Thumbnail;

// A square image of `side` pixels: 4 × side × side bytes.
QImage squareImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    return image;
}

// A generator whose every call waits for the test to answer it, or for its cancellation.
class FakeGenerator {
public:
    Requests::Generate generate() const {
        return [state = m_state](QString input) { return call(state, std::move(input)); };
    }

    int callCount() const {
        const std::lock_guard lock(m_state->mutex);
        return static_cast<int>(m_state->calls.size());
    }
    QString input(int call) const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->calls.at(call).input;
    }
    // False when the call has already ended, as by its cancellation.
    bool answer(int call, Thumbnail thumbnail) const { return reply(call).resume(thumbnail); }
    bool answer(int call, int side) const { return answer(call, Thumbnail(squareImage(side))); }

    // An answer is refused only once the call has ended, here by its cancellation.
    bool wasCancelled(int call) const { return !answer(call, Thumbnail(QImage())); }

private:
    struct Call {
        QString input;
        ParkedContinuation<Thumbnail> reply;
    };
    struct State {
        mutable std::mutex mutex;
        std::vector<Call> calls;
    };

    ParkedContinuation<Thumbnail> reply(int call) const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->calls.at(call).reply;
    }

    static Task<Thumbnail> call(std::shared_ptr<State> state, QString input) {
        ParkedContinuation<Thumbnail> reply;
        {
            const std::lock_guard lock(state->mutex);
            state->calls.push_back({std::move(input), reply});
        }
        co_return co_await reply.untilResumedOrCancelled();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class ThumbnailRequestsTests : public ::testing::Test {
protected:
    TaskHandle<Thumbnail> request(const QString& identity) {
        return spawnDetached(MainExecutor::shared(), requests->image(identity, identity));
    }

    // Every call started before has reached the actor, as has every cancellation sent.
    ThumbnailStatistics settled() { return runUntilComplete(requests->statistics()); }

    void useRequests(int maxConcurrent, std::int64_t byteLimit) {
        requests = std::make_unique<Requests>(maxConcurrent, byteLimit, generator.generate());
    }

    // Asks for `identity` and answers the generation with a square of `side`.
    void generateAndCache(const QString& identity, int side) {
        const int call = generator.callCount();
        const auto handle = request(identity);
        runUntil([&] { return generator.callCount() == call + 1; });
        generator.answer(call, side);
        ASSERT_TRUE(runUntilComplete(handle));
    }

    // Whether the identity is served without a new generation, which otherwise fails, so
    // that the cache stays as it was. Needs no other job running.
    bool isCached(const QString& identity) {
        const int calls = generator.callCount();
        const auto handle = request(identity);
        if (settled().running == 0)
            return runUntilComplete(handle).hasValue();
        runUntil([&] { return generator.callCount() == calls + 1; });
        generator.answer(calls, Thumbnail(failure(FakeFailure::broken)));
        (void)runUntilComplete(handle);
        return false;
    }

    FakeGenerator generator;
    std::unique_ptr<Requests> requests =
        std::make_unique<Requests>(2, 1'000'000, generator.generate());
};

TEST_F(ThumbnailRequestsTests, CallersOfOneIdentityShareOneGeneration) {
    const auto first = request("a");
    const auto second = request("a");
    runUntil([&] { return generator.callCount() == 1; });
    EXPECT_EQ(settled().running, 1);

    generator.answer(0, 8);
    const Thumbnail one = runUntilComplete(first);
    const Thumbnail other = runUntilComplete(second);
    ASSERT_TRUE(one);
    ASSERT_TRUE(other);
    EXPECT_EQ(one->cacheKey(), other->cacheKey());

    const Thumbnail cached = runUntilComplete(request("a"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->cacheKey(), one->cacheKey());
    EXPECT_EQ(generator.callCount(), 1);
    EXPECT_EQ(settled(), (ThumbnailStatistics{.cachedCount = 1, .cachedBytes = 4 * 8 * 8}));
}

TEST_F(ThumbnailRequestsTests, QueuedJobsStartInArrivalOrderAsSlotsFree) {
    const auto a = request("a");
    const auto b = request("b");
    const auto c = request("c");
    const auto d = request("d");
    runUntil([&] { return generator.callCount() == 2; });
    EXPECT_EQ(settled(), (ThumbnailStatistics{.queued = 2, .running = 2}));

    generator.answer(1, 4);
    runUntil([&] { return generator.callCount() == 3; });
    EXPECT_EQ(generator.input(2), "c");
    generator.answer(0, 4);
    runUntil([&] { return generator.callCount() == 4; });
    EXPECT_EQ(generator.input(3), "d");
    generator.answer(2, 4);
    generator.answer(3, 4);
    for (const auto* handle : {&a, &b, &c, &d})
        EXPECT_TRUE(runUntilComplete(*handle));
    EXPECT_EQ(settled(), (ThumbnailStatistics{.cachedCount = 4, .cachedBytes = 4 * 64}));
}

TEST_F(ThumbnailRequestsTests, CancelledCallerLeavesTheOthersWaiting) {
    const auto leaving = request("a");
    const auto staying = request("a");
    runUntil([&] { return generator.callCount() == 1; });
    settled();

    leaving.cancel();
    EXPECT_THROW(runUntilComplete(leaving), CancellationError);
    generator.answer(0, 8);
    EXPECT_TRUE(runUntilComplete(staying));
    EXPECT_TRUE(isCached("a"));
}

TEST_F(ThumbnailRequestsTests, CancellingTheOnlyCallerOfAQueuedJobRemovesIt) {
    useRequests(1, 1'000'000);
    const auto running = request("a");
    const auto queued = request("b");
    runUntil([&] { return generator.callCount() == 1; });
    EXPECT_EQ(settled().queued, 1);

    queued.cancel();
    EXPECT_THROW(runUntilComplete(queued), CancellationError);
    EXPECT_EQ(settled().queued, 0);
    generator.answer(0, 4);
    EXPECT_TRUE(runUntilComplete(running));
    EXPECT_EQ(settled(), (ThumbnailStatistics{.cachedCount = 1, .cachedBytes = 64}));
    EXPECT_EQ(generator.callCount(), 1);
}

TEST_F(ThumbnailRequestsTests, CancellingTheOnlyCallerOfARunningJobCancelsItsGeneration) {
    useRequests(1, 1'000'000);
    const auto running = request("a");
    const auto queued = request("b");
    runUntil([&] { return generator.callCount() == 1; });
    settled();

    running.cancel();
    EXPECT_THROW(runUntilComplete(running), CancellationError);
    // The freed slot goes to the queued job once the cancelled generation has reported.
    runUntil([&] { return generator.callCount() == 2; });
    EXPECT_TRUE(generator.wasCancelled(0));
    EXPECT_EQ(generator.input(1), "b");
    generator.answer(1, 4);
    EXPECT_TRUE(runUntilComplete(queued));
    EXPECT_FALSE(isCached("a"));
}

TEST_F(ThumbnailRequestsTests, ACallerCancelledBeforeAskingGetsNoWork) {
    generateAndCache("cached", 2);
    for (const char* identity : {"cached", "new"}) {
        SCOPED_TRACE(identity);
        const auto handle = request(identity);
        handle.cancel(); // before its first step runs
        EXPECT_THROW(runUntilComplete(handle), CancellationError);
    }
    EXPECT_EQ(settled(), (ThumbnailStatistics{.cachedCount = 1, .cachedBytes = 16}));
    EXPECT_EQ(generator.callCount(), 1);
}

TEST_F(ThumbnailRequestsTests, FailureReachesEveryWaiterAndIsNotCached) {
    const auto first = request("a");
    const auto second = request("a");
    runUntil([&] { return generator.callCount() == 1; });
    settled();
    generator.answer(0, Thumbnail(failure(FakeFailure::broken)));
    for (const auto* handle : {&first, &second}) {
        const Thumbnail result = runUntilComplete(*handle);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), FakeFailure::broken);
    }
    EXPECT_FALSE(isCached("a"));
}

TEST_F(ThumbnailRequestsTests, ImageLargerThanTheLimitIsDeliveredButNotCached) {
    useRequests(2, 1'000);
    const auto handle = request("big");
    runUntil([&] { return generator.callCount() == 1; });
    generator.answer(0, 16); // 1,024 bytes
    const Thumbnail big = runUntilComplete(handle);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size(), QSize(16, 16));
    EXPECT_FALSE(isCached("big"));
}

TEST_F(ThumbnailRequestsTests, FullCacheEvictsTheLeastRecentlyUsedUntilTheImageFits) {
    useRequests(2, 3 * 400);
    for (const char* identity : {"a", "b", "c"})
        generateAndCache(identity, 10); // 400 bytes each: the cache is full
    ASSERT_TRUE(isCached("a"));         // now "b" is the oldest

    generateAndCache("d", 10);
    EXPECT_EQ(settled().cachedCount, 3);
    EXPECT_TRUE(isCached("c"));
    EXPECT_TRUE(isCached("a"));
    EXPECT_TRUE(isCached("d"));

    // 784 bytes need two entries to go: "c" and "a", the two used longest ago.
    generateAndCache("e", 14);
    EXPECT_EQ(settled(), (ThumbnailStatistics{.cachedCount = 2, .cachedBytes = 400 + 784}));
    EXPECT_TRUE(isCached("d"));
    EXPECT_TRUE(isCached("e"));
}

} // namespace
} // namespace vistrel
