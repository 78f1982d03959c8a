#include "VistrelKit/Runtime/ParkedContinuation.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <gtest/gtest.h>

#include <QString>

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
    const auto handle = spawn(MainExecutor::shared(), waitingFor(parked));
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
    const auto handle = spawn(MainExecutor::shared(), waitingFor(parked));
    runUntil([&] { return parked.isParked(); });

    std::thread([parked] { parked.resume("from afar"); }).join();

    EXPECT_EQ(runUntilComplete(handle), "from afar");
}

TEST(ParkedContinuationTests, OnlyTheCancellableWaitEndsOnCancellation) {
    const ParkedContinuation<QString> plain;
    const auto plainHandle = spawn(MainExecutor::shared(), waitingFor(plain));
    const ParkedContinuation<QString> cancellable;
    const auto cancellableHandle = spawn(MainExecutor::shared(), waitingOrCancelled(cancellable));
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

} // namespace
} // namespace vistrel
