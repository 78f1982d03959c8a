#include "VistrelKit/Runtime/TaskScope.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ManualClock.h"
#include "VistrelKit/Runtime/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

// An actor whose call sleeps on its own executor and touches nothing of the actor afterwards.
class Sleeper {
public:
    explicit Sleeper(Clock& clock)
        : m_clock(clock) {}

    Task<int> nap(Clock& clock) {
        co_await resumeOn(m_executor);
        co_await clock.sleep(1s);
        co_return 1;
    }

    TaskHandle<int> napInScope() { return m_tasks.spawn(nap(m_clock)); }

private:
    Clock& m_clock;
    SerialExecutor m_executor;
    TaskScope m_tasks{m_executor};
};

TEST(TaskScopeTests, ActorGoneWhileItsCallSleepsStillResumesItsCall) {
    struct Case {
        const char* name;
        bool inScope; // the scope's destruction cancels the call; a detached call runs on
    };
    for (const auto& [name, inScope] : {Case{"detached", false}, Case{"in scope", true}}) {
        SCOPED_TRACE(name);
        ManualClock clock;
        auto actor = std::make_unique<Sleeper>(clock);
        const TaskHandle<int> call = inScope
                                         ? actor->napInScope()
                                         : spawnDetached(MainExecutor::shared(), actor->nap(clock));
        runUntil([&] { return clock.sleeperCount() == 1; });

        actor.reset();
        clock.advance(1s);

        runUntil([&] { return call.isFinished(); });
        if (inScope) {
            EXPECT_THROW(call.result(), CancellationError);
        } else {
            EXPECT_EQ(call.result(), 1);
        }
    }
}

Task<void> sleeping(Clock& clock, Nanoseconds duration, std::atomic<int>& ended) {
    try {
        co_await clock.sleep(duration);
    } catch (...) {
        ++ended;
        throw;
    }
    ++ended;
}

TEST(TaskScopeTests, JoinWaitsForEveryTaskAndDestructionCancelsThem) {
    ManualClock clock;
    std::atomic<int> ended = 0;
    auto scope = std::make_unique<TaskScope>(MainExecutor::shared());
    scope->spawn(sleeping(clock, 1s, ended));
    scope->spawn(sleeping(clock, 2s, ended));
    const auto joined = spawnDetached(MainExecutor::shared(), scope->join());
    runUntil([&] { return clock.sleeperCount() == 2; });

    clock.advance(1s);
    runUntil([&] { return ended == 1; });
    EXPECT_FALSE(joined.isFinished());

    const auto later = scope->spawn(sleeping(clock, 1h, ended));
    scope.reset();
    runUntilComplete(joined);
    EXPECT_EQ(ended, 3);
    EXPECT_THROW(later.result(), CancellationError);
}

} // namespace
} // namespace vistrel
