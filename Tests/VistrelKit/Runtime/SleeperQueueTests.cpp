#include "VistrelKit/Runtime/SleeperQueue.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <gtest/gtest.h>

#include <utility>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

// The clock moves and wakes its sleepers right after the sleeper has read it, as when another
// thread advances it at that moment: the sleeper must not wait for a deadline already passed.
TEST(SleeperQueueTests, ClockAdvancedWhileASleeperQueuesStillWakesIt) {
    Nanoseconds time{0};
    bool advanced = false;
    detail::SleeperQueue* queue = nullptr;
    detail::SleeperQueue sleepers([&] {
        const Nanoseconds read = time;
        if (!std::exchange(advanced, true)) {
            time = 10s;
            queue->wakeExpired();
        }
        return read;
    });
    queue = &sleepers;

    const auto handle = spawnDetached(MainExecutor::shared(), sleepers.sleepUntil(5s));
    runUntil([&] { return handle.isFinished() || sleepers.size() == 1; });

    EXPECT_TRUE(handle.isFinished());
    EXPECT_EQ(sleepers.size(), 0u);
}

} // namespace
} // namespace vistrel
