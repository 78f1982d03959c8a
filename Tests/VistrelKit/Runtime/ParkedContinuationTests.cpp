#include "VistrelKit/Runtime/ParkedContinuation.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QString>

#include <atomic>

#include <memory>
#include <stdexcept>
#include <thread>

namespace vistrel {
namespace {

Task<QString> waitingFor(ParkedContinuation<QString> parked) {
    co_return co_await parked;
}

Task<QString> waitingOrCancelled(ParkedContinuation<QString> parked) {
    co_return co_await parked.untilResumedOrCancelled();
}

TEST(ParkedContinuationTests, ResumeBeforeParkingIsKept) {
    const ParkedContinuation<QString> parked;
    EXPECT_TRUE(parked.resume("early"));
    EXPECT_EQ(runUntilComplete(waitingFor(parked)), "early");
}

TEST(ParkedContinuationTests, OnlyTheFirstResumeCounts) {
    const ParkedContinuation<QString> parked;
    const auto handle = spawnDetached(MainExecutor::shared(), waitingFor(parked));
    runUntil([&] { return parked.isParked(); });

    EXPECT_TRUE(parked.resume("first"));
    EXPECT_FALSE(parked.resume("second"));
    EXPECT_FALSE(parked.resumeThrowing(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(runUntilComplete(handle), "first");
}

TEST(ParkedContinuationTests, ResumeThrowingRaisesTheErrorInTheTask) {
    const ParkedContinuation<QString> parked;
    parked.resumeThrowing(std::make_exception_ptr(std::runtime_error("refused")));
    EXPECT_THROW(runUntilComplete(waitingFor(parked)), std::runtime_error);
}

TEST(ParkedContinuationTests, ResumeFromAnotherThreadContinuesOnTheTasksExecutor) {
    const ParkedContinuation<QString> parked;
    const auto handle = spawnDetached(MainExecutor::shared(), waitingFor(parked));
    runUntil([&] { return parked.isParked(); });

    std::thread([parked] { parked.resume("from afar"); }).join();

    EXPECT_EQ(runUntilComplete(handle), "from afar");
}

TEST(ParkedContinuationTests, OnlyTheCancellableWaitEndsOnCancellation) {
    const ParkedContinuation<QString> plain;
    const auto plainHandle = spawnDetached(MainExecutor::shared(), waitingFor(plain));
    const ParkedContinuation<QString> cancellable;
    const auto cancellableHandle =
        spawnDetached(MainExecutor::shared(), waitingOrCancelled(cancellable));
    runUntil([&] { return plain.isParked() && cancellable.isParked(); });

    plainHandle.cancel();
    cancellableHandle.cancel();

    EXPECT_THROW(runUntilComplete(cancellableHandle), CancellationError);
    EXPECT_FALSE(cancellable.resume("too late"));
    EXPECT_TRUE(plain.isParked());
    plain.resume("resumed by hand");
    EXPECT_EQ(runUntilComplete(plainHandle), "resumed by hand");
}

TEST(ParkedContinuationTests, CancellableWaitOutlivesTheObjectItCameFrom) {
    auto parked = std::make_unique<ParkedContinuation<QString>>();
    const ParkedContinuation<QString> resumer = *parked;
    Task<QString> waiting = parked->untilResumedOrCancelled();
    parked.reset();

    resumer.resume("still parked");
    EXPECT_EQ(runUntilComplete(std::move(waiting)), "still parked");
}

Task<void> countingOnceResumed(ParkedContinuation<> parked, std::atomic<int>& woken) {
    co_await parked;
    ++woken;
}

TEST(ParkedContinuationTests, NoResumeRacingTheParkIsLost) {
    // Each wait and its resume start together on the pool, so many resumes land between the
    // waiter's check and its park.
    constexpr int races = 20'000;
    std::atomic<int> woken = 0;
    for (int i = 0; i < races; ++i) {
        const ParkedContinuation<> parked;
        spawnDetached(ThreadPool::shared(), countingOnceResumed(parked, woken));
        ThreadPool::shared().post([parked] { parked.resume(); });
    }
    const QDeadlineTimer limit(60'000); // only ends a failing run
    runUntil([&] { return woken == races || limit.hasExpired(); });
    EXPECT_EQ(woken, races);
}

} // namespace
} // namespace vistrel
