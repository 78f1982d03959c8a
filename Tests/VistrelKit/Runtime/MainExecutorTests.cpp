#include "VistrelKit/Runtime/MainExecutor.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

namespace vistrel {
namespace {

struct Threads {
    bool startedOnMain = true;
    bool resumedOnGuiThread = false;
    bool reportsMainThread = false;
};

Task<Threads> hoppingToMain() {
    Threads threads;
    threads.startedOnMain = isOnMainThread();
    co_await resumeOnMainThread();
    threads.resumedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    threads.reportsMainThread = isOnMainThread();
    co_return threads;
}

TEST(MainExecutorTests, ResumedCoroutineRunsOnTheGuiThread) {
    const auto threads = runUntilComplete(spawnDetached(ThreadPool::shared(), hoppingToMain()));
    EXPECT_FALSE(threads.startedOnMain);
    EXPECT_TRUE(threads.resumedOnGuiThread);
    EXPECT_TRUE(threads.reportsMainThread);
}

} // namespace
} // namespace vistrel
