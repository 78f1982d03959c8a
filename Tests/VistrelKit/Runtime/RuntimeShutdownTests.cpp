#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ManualClock.h"
#include "VistrelKit/Runtime/ParallelFor.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <future>
#include <thread>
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

// Starts the loop helpers beside a thread of the I/O pool.
Task<void> parallelLoop() {
    parallelFor(8, [](int) {});
    co_return;
}

// The ids of the threads running besides this one.
QStringList otherThreads() {
    QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    tasks.removeOne(QString::number(gettid()));
    return tasks;
}

// The names of the threads in `tasks`.
QString threadNames(const QStringList& tasks) {
    QStringList names;
    for (const QString& task : tasks) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        names.append(name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll().trimmed())
                                                    : task);
    }
    return names.join(u' ');
}

// The threads started since `before`.
QStringList threadsSince(const QStringList& before) {
    QStringList started = otherThreads();
    for (const QString& task : before)
        started.removeOne(task);
    return started;
}

// Runs in a process of its own: the shutdown is for good.
[[noreturn]] void shutDownWithWorkInFlight() {
    // ThreadSanitizer starts a thread of its own beside the first one a process starts.
    std::thread([] {}).join();
    const QStringList before = otherThreads();
    ManualClock clock;
    MonotonicClock realClock;
    const ParkedContinuation<> gate;
    TaskScope window(MainExecutor::shared());
    const auto inScope = window.spawn(poolWorkEndingOnMain(gate));
    const auto detached = spawnDetached(MainExecutor::shared(), clock.sleep(1h));
    const auto sleeping = spawnDetached(MainExecutor::shared(), realClock.sleep(1h));
    const auto blocking = spawnDetached(ThreadPool::blockingIO(), parallelLoop());
    runUntil([&] { return blocking.isFinished(); });

    shutDownRuntime();
    const bool allEnded = inScope.isFinished() && detached.isFinished() && sleeping.isFinished();
    // No thread the runtime started is left for the exit. A joined pool thread may still be
    // on its way out of the kernel for a moment; nothing announces that, so the list is read
    // again.
    QStringList others = threadsSince(before);
    for (int attempt = 0; attempt < 200 && !others.isEmpty(); ++attempt) {
        QThread::msleep(5);
        others = threadsSince(before);
    }
    if (!allEnded || !others.isEmpty())
        std::fprintf(stderr, "ended %d, threads left: %s\n", int(allEnded),
                     qPrintable(threadNames(others)));
    MainExecutor::shared().post([] {});
    std::fflush(stderr);
    _exit(allEnded && others.isEmpty() ? 0 : 1);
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

TEST(RuntimeShutdownTests, CancelsEveryTaskEndsEveryThreadAndThenRefusesPosts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(shutDownWithWorkInFlight(), ::testing::ExitedWithCode(0),
                "posted to an executor that has shut down");
}

} // namespace
} // namespace vistrel
