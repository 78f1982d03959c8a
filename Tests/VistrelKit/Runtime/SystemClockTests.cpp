#include "VistrelKit/Runtime/SystemClock.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

struct NamedClock {
    const char* name;
    std::shared_ptr<Clock> clock;
};

std::vector<NamedClock> systemClocks() {
    return {{"monotonic", std::make_shared<MonotonicClock>()},
            {"continuous", std::make_shared<ContinuousClock>()}};
}

TEST(SystemClockTests, UptimeFollowsTheMonotonicClock) {
    const MonotonicClock monotonic;
    const ContinuousClock continuous;
    const Nanoseconds before = monotonic.now();
    const auto uptime = Nanoseconds(uptimeNanoseconds());
    const Nanoseconds after = monotonic.now();

    EXPECT_LE(before, uptime);
    EXPECT_LE(uptime, after);
    // Time since boot with the time suspended is never the shorter one.
    EXPECT_GE(continuous.now(), after);
}

TEST(SystemClockTests, SleepEndsAtItsDeadline) {
    for (const auto& [name, clock] : systemClocks()) {
        SCOPED_TRACE(name);
        const Nanoseconds deadline = clock->now() + 2ms;
        runUntilComplete(clock->sleepUntil(deadline));
        EXPECT_GE(clock->now(), deadline);
    }
}

TEST(SystemClockTests, CancelledSleepEndsAtOnce) {
    for (const auto& [name, clock] : systemClocks()) {
        SCOPED_TRACE(name);
        const Nanoseconds start = clock->now();
        const auto sleeping = spawnDetached(MainExecutor::shared(), clock->sleep(24h));
        spawnDetached(MainExecutor::shared(), testing::cancelling(sleeping));

        EXPECT_THROW(runUntilComplete(sleeping), CancellationError);
        EXPECT_LT(clock->now() - start, 1h);
    }
}

Task<void> sleepingThenNoting(Clock& clock, std::atomic<bool>& woke) {
    co_await resumeOn(ThreadPool::shared());
    co_await clock.sleep(1ms);
    woke = true;
}

TEST(SystemClockTests, PoolSleepEndsWhileTheMainThreadIsBusy) {
    for (const auto& [name, clock] : systemClocks()) {
        SCOPED_TRACE(name);
        std::atomic<bool> woke = false;
        const auto sleeping = spawnDetached(ThreadPool::shared(), sleepingThenNoting(*clock, woke));
        // The main thread handles no event meanwhile; the limit only ends a failing run.
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (!woke && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(woke);
        runUntilComplete(sleeping);
    }
}

} // namespace
} // namespace vistrel
