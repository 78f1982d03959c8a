#include "VistrelKit/Runtime/TaskHandle.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <gtest/gtest.h>

#include <memory>

namespace vistrel {
namespace {

Task<int> waitingFor(ParkedContinuation<int> parked) {
    co_return co_await parked;
}

TEST(TaskHandleTests, WaitOutlivesTheHandleItCameFrom) {
    const ParkedContinuation<int> gate;
    auto handle =
        std::make_unique<TaskHandle<int>>(spawn(MainExecutor::shared(), waitingFor(gate)));
    Task<int> finished = handle->value();
    handle.reset();

    gate.resume(7);
    EXPECT_EQ(runUntilComplete(std::move(finished)), 7);
}

} // namespace
} // namespace vistrel
