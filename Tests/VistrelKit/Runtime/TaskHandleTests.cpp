#include "VistrelKit/Runtime/TaskHandle.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace vistrel {
namespace {

template <class T>
Task<T> waitingFor(ParkedContinuation<T> parked) {
    co_return co_await parked;
}

TEST(TaskHandleTests, WaitOutlivesTheHandleItCameFrom) {
    const ParkedContinuation<int> gate;
    auto handle =
        std::make_unique<TaskHandle<int>>(spawnDetached(MainExecutor::shared(), waitingFor(gate)));
    Task<int> finished = handle->value();
    handle.reset();

    gate.resume(7);
    EXPECT_EQ(runUntilComplete(std::move(finished)), 7);
}

TEST(TaskHandleTests, MoveOnlyValueGoesToItsFirstTaker) {
    const ParkedContinuation<std::unique_ptr<int>> gate;
    const auto handle = spawnDetached(MainExecutor::shared(), waitingFor(gate));
    gate.resume(std::make_unique<int>(7));

    EXPECT_EQ(*runUntilComplete(handle.value()), 7);
    EXPECT_THROW(handle.result(), std::logic_error);
}

TEST(TaskHandleTests, CancelledWaiterEndsItsWaitAndLeavesTheTaskRunning) {
    const ParkedContinuation<int> gate;
    const auto task = spawnDetached(MainExecutor::shared(), waitingFor(gate));
    const auto waiter = spawnDetached(MainExecutor::shared(), task.value());
    spawnDetached(MainExecutor::shared(), testing::cancelling(waiter));

    EXPECT_THROW(runUntilComplete(waiter), CancellationError);
    EXPECT_FALSE(task.isFinished());
    gate.resume(3);
    EXPECT_EQ(runUntilComplete(task), 3);
}

} // namespace
} // namespace vistrel
