#include "VistrelKit/Runtime/SystemClock.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <gtest/gtest.h>

#include <memory>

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
        const auto sleeping = spawn(MainExecutor::shared(), clock->sleep(24h));
        spawn(MainExecutor::shared(), testing::cancelling(sleeping));

        EXPECT_THROW(runUntilComplete(sleeping), CancellationError);
        EXPECT_LT(clock->now() - start, 1h);
    }
}

} // namespace
} // namespace vistrel
