#include "VistrelKit/Runtime/SerialExecutor.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vistrel {
namespace {

TEST(SerialExecutorTests, RunsJobsOneAtATimeInOrder) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    {
        ThreadPool pool(4);
        SerialExecutor serial(pool);
        for (int i = 0; i < 200; ++i) {
            serial.post([&, i] {
                const int now = ++running;
                mostRunning = std::max(mostRunning.load(), now);
                std::this_thread::yield();
                {
                    const std::lock_guard lock(mutex);
                    order.push_back(i);
                }
                --running;
            });
        }
    } // the pool's destruction waits for the jobs

    EXPECT_EQ(mostRunning, 1);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
}

// An actor whose first call waits in the middle while a second call runs.
class Journal {
public:
    explicit Journal(ParkedContinuation<> gate)
        : m_gate(std::move(gate)) {}

    Task<void> longEntry() {
        co_await resumeOn(m_executor);
        m_entries << "long begins";
        co_await m_gate;
        m_resumedOnActor = currentExecutor() == &m_executor;
        m_entries << "long ends";
    }

    Task<void> shortEntry() {
        co_await resumeOn(m_executor);
        m_entries << "short";
    }

    Task<QStringList> entries() {
        co_await resumeOn(m_executor);
        co_return m_entries;
    }

    bool resumedOnActor() const { return m_resumedOnActor; }

private:
    ParkedContinuation<> m_gate;
    SerialExecutor m_executor;
    QStringList m_entries;
    bool m_resumedOnActor = false;
};

TEST(SerialExecutorTests, ActorRunsOtherCallsWhileOneWaitsAndResumesOnItself) {
    const ParkedContinuation<> gate;
    Journal journal(gate);
    const auto longEntry = spawnDetached(MainExecutor::shared(), journal.longEntry());
    runUntil([&] { return gate.isParked(); });

    runUntilComplete(journal.shortEntry());
    gate.resume();
    runUntilComplete(longEntry);

    EXPECT_EQ(runUntilComplete(journal.entries()),
              (QStringList{"long begins", "short", "long ends"}));
    EXPECT_TRUE(journal.resumedOnActor());
}

Task<void> logging(QStringList& log, QString first, QString second) {
    log << first;
    co_await yieldNow();
    log << second;
}

Task<void> loggingOnce(QStringList& log, QString entry) {
    log << entry;
    co_return;
}

TEST(SerialExecutorTests, YieldLetsQueuedJobsRunFirst) {
    QStringList log;
    const auto yielding = spawnDetached(MainExecutor::shared(), logging(log, "a1", "a2"));
    const auto other = spawnDetached(MainExecutor::shared(), loggingOnce(log, "b"));
    runUntil([&] { return yielding.isFinished() && other.isFinished(); });

    EXPECT_EQ(log, (QStringList{"a1", "b", "a2"}));
}

TEST(SerialExecutorTests, ThreadPoolRunsQueuedJobsBeforeItIsDestroyed) {
    std::atomic<int> ran = 0;
    {
        ThreadPool pool(1);
        for (int i = 0; i < 20; ++i)
            pool.post([&ran] { ++ran; });
    }
    EXPECT_EQ(ran, 20);
}

Task<int> yieldingUntil(const std::atomic<bool>& otherRan, int limit) {
    int yields = 0;
    while (!otherRan && yields < limit) {
        co_await yieldNow();
        ++yields;
    }
    co_return yields;
}

TEST(SerialExecutorTests, YieldingActorLeavesItsThreadToOtherJobs) {
    constexpr int limit = 100'000;
    std::atomic<bool> otherRan = false;
    ThreadPool pool(1);
    SerialExecutor actor(pool);
    const auto yielding = spawnDetached(actor, yieldingUntil(otherRan, limit));
    pool.post([&otherRan] { otherRan = true; });

    EXPECT_LT(runUntilComplete(yielding), limit);
}

} // namespace
} // namespace vistrel
