#include "VistrelKit/Runtime/ManualClock.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

Task<void> sleepingThenLogging(Clock& clock, Nanoseconds duration, QStringList& log,
                               QString entry) {
    co_await clock.sleep(duration);
    log << entry;
}

TEST(ManualClockTests, SleepersWakeInDeadlineOrderOnceTheirTimeHasCome) {
    ManualClock clock;
    QStringList log;
    const auto late =
        spawnDetached(MainExecutor::shared(), sleepingThenLogging(clock, 3s, log, "3s"));
    const auto early =
        spawnDetached(MainExecutor::shared(), sleepingThenLogging(clock, 1s, log, "1s"));
    const auto middle =
        spawnDetached(MainExecutor::shared(), sleepingThenLogging(clock, 2s, log, "2s"));
    runUntil([&] { return clock.sleeperCount() == 3; });

    clock.advance(1500ms);
    EXPECT_EQ(clock.sleeperCount(), 2u);
    runUntilComplete(early);
    EXPECT_EQ(log, QStringList{"1s"});

    clock.advance(10s);
    runUntil([&] { return late.isFinished() && middle.isFinished(); });
    EXPECT_EQ(log, (QStringList{"1s", "2s", "3s"}));
    EXPECT_EQ(clock.now(), 11500ms);
}

TEST(ManualClockTests, SleepUntilAPassedDeadlineEndsAtOnce) {
    ManualClock clock(10s);
    const Nanoseconds deadlines[] = {10s, 9s, 0s};
    for (const Nanoseconds deadline : deadlines) {
        SCOPED_TRACE(deadline.count());
        EXPECT_NO_THROW(runUntilComplete(clock.sleepUntil(deadline)));
        EXPECT_EQ(clock.sleeperCount(), 0u);
    }
}

TEST(ManualClockTests, CancelledTaskCannotSleepEvenForNoTime) {
    ManualClock clock;
    QStringList log;
    const auto handle =
        spawnDetached(MainExecutor::shared(), sleepingThenLogging(clock, 0s, log, "woke"));
    handle.cancel();

    EXPECT_THROW(runUntilComplete(handle), CancellationError);
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
} // namespace vistrel
