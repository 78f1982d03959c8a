#include "VistrelKit/Runtime/WhenAll.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

// Sleeps for `seconds`, then returns them; a negative value fails at once.
Task<int> napping(Clock& clock, int seconds) {
    if (seconds < 0)
        throw std::runtime_error("no grab");
    co_await clock.sleep(std::chrono::seconds(seconds));
    co_return seconds;
}

std::vector<Task<int>> naps(Clock& clock, std::initializer_list<int> seconds) {
    std::vector<Task<int>> tasks;
    for (const int duration : seconds)
        tasks.push_back(napping(clock, duration));
    return tasks;
}

TEST(WhenAllTests, AllValuesInOrderOrTheFirstFailureWithTheRestCancelled) {
    ManualClock clock;
    const auto all = spawnDetached(MainExecutor::shared(), whenAll(naps(clock, {3, 1, 2})));
    runUntil([&] { return clock.sleeperCount() == 3; });
    clock.advance(3s);
    EXPECT_EQ(runUntilComplete(all), (std::vector<int>{3, 1, 2}));

    const auto failing = spawnDetached(MainExecutor::shared(), whenAll(naps(clock, {3600, -1})));
    EXPECT_THROW(runUntilComplete(failing), std::runtime_error);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(WhenAllTests, AnyGivesTheFirstToEndAndCancelsTheOthers) {
    ManualClock clock;
    const auto any = spawnDetached(MainExecutor::shared(), whenAny(naps(clock, {3, 1, 2})));
    runUntil([&] { return clock.sleeperCount() == 3; });
    clock.advance(1s);

    const FirstOf<int> first = runUntilComplete(any);
    EXPECT_EQ(first.index, 1u);
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(WhenAllTests, CallerCancellationReachesEveryChild) {
    ManualClock clock;
    const auto all = spawnDetached(MainExecutor::shared(), whenAll(naps(clock, {5, 6})));
    runUntil([&] { return clock.sleeperCount() == 2; });
    all.cancel();
    EXPECT_THROW(runUntilComplete(all), CancellationError);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

} // namespace
} // namespace vistrel
