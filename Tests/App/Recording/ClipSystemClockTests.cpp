#include "App/Recording/ClipSystemClock.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vistrel {
namespace {

using namespace std::chrono_literals;

TEST(ClipSystemClockTests, CountsSecondsFromItsCreationOnTheClockItWraps) {
    ManualClock manual(10s);
    const ClipSystemClock clock(manual);
    EXPECT_EQ(clock.now(), 0);
    manual.advance(1500ms);
    EXPECT_EQ(clock.now(), 1.5);
}

TEST(ClipSystemClockTests, ATimerRunsOnceItsDelayHasPassedUnlessCancelled) {
    ManualClock manual;
    ClipSystemClock clock(manual);
    int fired = 0;
    int cancelledFired = 0;
    const auto timer = clock.schedule(2, [&] { ++fired; });
    const auto cancelled = clock.schedule(2, [&] { ++cancelledFired; });
    runUntil([&] { return manual.sleeperCount() == 2; });
    cancelled->cancel();
    runUntil([&] { return manual.sleeperCount() == 1; });
    manual.advance(1999ms);
    EXPECT_EQ(fired, 0);
    manual.advance(1ms);
    runUntil([&] { return fired == 1; });
    EXPECT_EQ(cancelledFired, 0);
}

TEST(ClipSystemClockTests, ANegativeDelayRunsAtOnce) {
    ManualClock manual;
    ClipSystemClock clock(manual);
    bool fired = false;
    const auto timer = clock.schedule(-3, [&] { fired = true; });
    runUntil([&] { return fired; });
}

Task<void> sleepThenMark(ClipSystemClock& clock, bool& woke) {
    co_await clock.sleep(1.5);
    woke = true;
}

TEST(ClipSystemClockTests, SleepsOnTheWrappedClock) {
    ManualClock manual;
    ClipSystemClock clock(manual);
    bool woke = false;
    const auto sleeper = spawnDetached(MainExecutor::shared(), sleepThenMark(clock, woke));
    runUntil([&] { return manual.sleeperCount() == 1; });
    manual.advance(1400ms);
    EXPECT_FALSE(woke);
    manual.advance(100ms);
    runUntil([&] { return sleeper.isFinished(); });
    EXPECT_TRUE(woke);
}

} // namespace
} // namespace vistrel
