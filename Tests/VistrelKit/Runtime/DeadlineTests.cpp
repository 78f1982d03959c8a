#include "VistrelKit/Runtime/Deadline.h"

#include "RuntimeTestSupport.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <gtest/gtest.h>

#include <variant>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

Task<int> answerAfter(Clock& clock, Nanoseconds duration, bool ignoresCancellation) {
    try {
        co_await clock.sleep(duration);
    } catch (const CancellationError&) {
        if (!ignoresCancellation)
            throw;
    }
    co_return 42;
}

struct TimedOut {};
struct Cancelled {};
using Ending = std::variant<int, TimedOut, Cancelled>;

Ending endingOf(const TaskHandle<int>& handle) {
    try {
        return runUntilComplete(handle);
    } catch (const TimeoutError&) {
        return TimedOut{};
    } catch (const CancellationError&) {
        return Cancelled{};
    }
}

TEST(DeadlineTests, DeadlineCancelsTheTaskUnlessItEndsFirst) {
    struct Case {
        const char* name;
        Nanoseconds work;
        bool ignoresCancellation;
        bool cancelCaller;
        Ending expected;
    };
    const Case cases[] = {
        {"ends in time", 1s, false, false, 42},
        {"deadline passes", 10s, false, false, TimedOut{}},
        {"keeps a value made despite the deadline", 10s, true, false, 42},
        {"cancelled caller", 10s, false, true, Cancelled{}},
    };
    for (const auto& [name, work, ignoresCancellation, cancelCaller, expected] : cases) {
        SCOPED_TRACE(name);
        ManualClock clock;
        const auto handle =
            spawnDetached(MainExecutor::shared(),
                          withTimeout(clock, 5s, answerAfter(clock, work, ignoresCancellation)));
        runUntil([&] { return clock.sleeperCount() == 2; }); // the work and its timer

        if (cancelCaller)
            handle.cancel();
        else
            clock.advance(std::min(work, Nanoseconds(5s)));

        EXPECT_EQ(endingOf(handle).index(), expected.index());
        if (std::holds_alternative<int>(expected)) {
            EXPECT_EQ(std::get<int>(endingOf(handle)), 42);
        }
        EXPECT_EQ(clock.sleeperCount(), 0u); // no child outlives the call
    }
}

} // namespace
} // namespace vistrel
