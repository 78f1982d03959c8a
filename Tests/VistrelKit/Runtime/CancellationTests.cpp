#include "VistrelKit/Runtime/Cancellation.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ManualClock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <vector>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

Task<std::vector<int>> collected(int count, ParkedContinuation<> halfway) {
    std::vector<int> items;
    for (int i = 0; i < count; ++i) {
        checkCancellation();
        items.push_back(i);
        if (i == count / 2)
            co_await halfway;
    }
    checkCancellation();
    co_return items;
}

TEST(CancellationTests, CancelledTaskKeepsNoPartialResult) {
    const ParkedContinuation<> halfway;
    const auto handle = spawnDetached(MainExecutor::shared(), collected(6, halfway));
    runUntil([&] { return halfway.isParked(); });

    handle.cancel();
    halfway.resume();

    EXPECT_THROW(runUntilComplete(handle), CancellationError);
    EXPECT_TRUE(handle.isCancelled());
}

TEST(CancellationTests, UncancelledTaskKeepsItsResult) {
    const ParkedContinuation<> halfway;
    halfway.resume();
    EXPECT_EQ(runUntilComplete(collected(3, halfway)), (std::vector<int>{0, 1, 2}));
}

Task<void> sleepingGrandchild(Clock& clock) {
    co_await clock.sleep(1h);
}

Task<void> sleepingChild(Clock& clock) {
    co_await sleepingGrandchild(clock);
}

TEST(CancellationTests, CancellationReachesAwaitedChildrenAtOnce) {
    ManualClock clock;
    const auto handle = spawnDetached(MainExecutor::shared(), sleepingChild(clock));
    runUntil([&] { return clock.sleeperCount() == 1; });

    handle.cancel();

    EXPECT_THROW(runUntilComplete(handle), CancellationError);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

bool cancelledNow() {
    return isCancelled();
}

Task<std::pair<bool, bool>> cancellationSeenOnPool(ParkedContinuation<> gate) {
    co_await resumeOn(ThreadPool::shared());
    const bool before = cancelledNow();
    co_await gate;
    co_return std::pair(before, cancelledNow());
}

TEST(CancellationTests, PlainFunctionsSeeTheirTasksCancellationOnAnyThread) {
    const ParkedContinuation<> gate;
    const auto handle = spawnDetached(MainExecutor::shared(), cancellationSeenOnPool(gate));
    runUntil([&] { return gate.isParked(); });

    handle.cancel();
    gate.resume();

    const auto [before, after] = runUntilComplete(handle);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

TEST(CancellationTests, CancellationStaysInsideItsTask) {
    const ParkedContinuation<> gate;
    const auto handle = spawnDetached(MainExecutor::shared(), collected(2, gate));
    runUntil([&] { return gate.isParked(); });
    handle.cancel();
    gate.resume();
    runUntil([&] { return handle.isFinished(); });

    EXPECT_FALSE(isCancelled());
    EXPECT_NO_THROW(checkCancellation());
}

Task<void> watchedUntilResumed(std::atomic<int>& calls, ParkedContinuation<> gate) {
    const CancellationHandler handler([&calls] { ++calls; });
    co_await gate;
}

TEST(CancellationTests, HandlerRunsOnceOnTheCancellingThread) {
    std::atomic<int> calls = 0;
    const ParkedContinuation<> gate;
    const auto handle = spawnDetached(MainExecutor::shared(), watchedUntilResumed(calls, gate));
    runUntil([&] { return gate.isParked(); });

    handle.cancel();
    EXPECT_EQ(calls, 1);
    handle.cancel();
    gate.resume();
    runUntilComplete(handle);
    EXPECT_EQ(calls, 1);
}

TEST(CancellationTests, HandlerRunsAtOnceInAnAlreadyCancelledTask) {
    std::atomic<int> calls = 0;
    const ParkedContinuation<> gate;
    gate.resume();
    const auto handle = spawnDetached(MainExecutor::shared(), watchedUntilResumed(calls, gate));
    handle.cancel();

    runUntilComplete(handle);
    EXPECT_EQ(calls, 1);
}

TEST(CancellationTests, HandlerEndedBeforeCancellationNeverRuns) {
    std::atomic<int> calls = 0;
    const ParkedContinuation<> gate;
    gate.resume();
    const auto handle = spawnDetached(MainExecutor::shared(), watchedUntilResumed(calls, gate));
    runUntilComplete(handle);

    handle.cancel();
    EXPECT_EQ(calls, 0);

    const CancellationHandler outsideAnyTask([&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
}

// A wait resumed straight from a Qt slot rather than through an executor.
struct ResumedBySlot {
    using IsRuntimeAwaiter = detail::RuntimeAwaiterTag;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> coroutine) const {
        QTimer::singleShot(0, [coroutine] { coroutine.resume(); });
    }
    void await_resume() const {}
};

Task<void> resumedBySlotThenParked(ParkedContinuation<> gate) {
    co_await ResumedBySlot{};
    co_await gate;
}

TEST(CancellationTests, SuspendedTaskLeavesTheThreadItRanOn) {
    const ParkedContinuation<> gate;
    const auto handle = spawnDetached(MainExecutor::shared(), resumedBySlotThenParked(gate));
    runUntil([&] { return gate.isParked(); });

    handle.cancel();
    EXPECT_FALSE(isCancelled()); // the test body runs in no task
    gate.resume();
    runUntilComplete(handle);
    EXPECT_FALSE(isCancelled()); // and the task's frame is gone
}

static_assert(!detail::RuntimeAwaiter<std::suspend_always>, "tasks await only the runtime's waits");

} // namespace
} // namespace vistrel
