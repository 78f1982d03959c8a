#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ManualClock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <unistd.h>

using namespace std::chrono_literals;

namespace vistrel {
namespace {

// Waits on the pool, then comes back to the main thread.
Task<void> poolWorkEndingOnMain(ParkedContinuation<> gate) {
    co_await resumeOn(ThreadPool::shared());
    co_await gate.untilResumedOrCancelled();
    co_await resumeOnMainThread();
}

// Runs in a process of its own: the shutdown is for good.
[[noreturn]] void shutDownWithWorkInFlight() {
    ManualClock clock;
    const ParkedContinuation<> gate;
    TaskScope window(MainExecutor::shared());
    const auto inScope = window.spawn(poolWorkEndingOnMain(gate));
    const auto detached = spawnDetached(MainExecutor::shared(), clock.sleep(1h));

    shutDownRuntime();
    const bool allEnded = inScope.isFinished() && detached.isFinished();
    MainExecutor::shared().post([] {});
    std::fflush(stderr);
    _exit(allEnded ? 0 : 1);
}

// A plain pool job, no task: it is released by a main-thread job that only runs while the
// shutdown is running the main thread's events, so it ends only if the shutdown waits for it.
[[noreturn]] void shutDownWhileAPoolJobRuns() {
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> finished = false;
    ThreadPool::shared().post([&] {
        MainExecutor::shared().post([&] { release.set_value(); });
        started.set_value();
        release.get_future().wait();
        finished = true;
    });
    started.get_future().wait();

    shutDownRuntime();
    _exit(finished ? 0 : 1);
}

TEST(RuntimeShutdownTests, WaitsForAPoolJobStillRunning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(shutDownWhileAPoolJobRuns(), ::testing::ExitedWithCode(0), "");
}

TEST(RuntimeShutdownTests, CancelsEveryTaskWaitsForThemAndThenRefusesPosts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(shutDownWithWorkInFlight(), ::testing::ExitedWithCode(0),
                "posted to an executor that has shut down");
}

} // namespace
} // namespace vistrel
