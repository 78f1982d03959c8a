#include "VistrelKit/Runtime/AsyncWorkScheduler.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

namespace vistrel {
namespace {

using Admission = Result<int, AsyncWorkFailure>;

// Jobs that note when they start and then hold their slot until their gate opens.
class GatedJobs {
public:
    explicit GatedJobs(AsyncWorkScheduler& scheduler)
        : m_scheduler(scheduler) {}

    // Starts caller `index` and returns once it holds a slot, waits, or was refused.
    TaskHandle<Admission> start(int index) {
        const std::size_t before = m_scheduler.waitingCount() + m_scheduler.runningCount();
        auto handle = spawnDetached(MainExecutor::shared(), m_scheduler.run(job(index)));
        runUntil([&] {
            return handle.isFinished() ||
                   m_scheduler.waitingCount() + m_scheduler.runningCount() > before;
        });
        return handle;
    }

    void finish(int index) { m_gates[index].resume(); }
    const std::vector<int>& started() const { return m_started; }

private:
    Task<int> job(int index) {
        m_started.push_back(index);
        co_await m_gates[index];
        co_return index;
    }

    AsyncWorkScheduler& m_scheduler;
    std::vector<ParkedContinuation<void>> m_gates = std::vector<ParkedContinuation<void>>(16);
    std::vector<int> m_started;
};

bool endedCancelled(const TaskHandle<Admission>& handle) {
    try {
        (void)handle.result();
        return false;
    } catch (const CancellationError&) {
        return true;
    }
}

TEST(AsyncWorkSchedulerTests, SharedInstanceAdmitsFiveCallersInOrderTwoAtATime) {
    AsyncWorkScheduler& scheduler = AsyncWorkScheduler::shared();
    GatedJobs jobs(scheduler);
    std::vector<TaskHandle<Admission>> handles;
    for (int index = 0; index < 5; ++index)
        handles.push_back(jobs.start(index));
    EXPECT_EQ(jobs.started(), (std::vector<int>{0, 1}));
    EXPECT_EQ(scheduler.waitingCount(), 3u);

    const std::vector<std::vector<int>> afterEachFinish = {
        {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}};
    for (int index = 0; index < 5; ++index) {
        jobs.finish(index);
        EXPECT_EQ(*runUntilComplete(handles[index]), index);
        // The next waiter is resumed on its own executor, just after.
        runUntil([&] { return jobs.started().size() == afterEachFinish[index].size(); });
        EXPECT_EQ(jobs.started(), afterEachFinish[index]);
    }
    EXPECT_EQ(scheduler.runningCount(), 0);
    EXPECT_EQ(scheduler.waitingCount(), 0u);
}

TEST(AsyncWorkSchedulerTests, FullQueueRefusesAtOnceAndCancelledWaiterMakesRoom) {
    AsyncWorkScheduler scheduler(1, 4);
    GatedJobs jobs(scheduler);
    std::vector<TaskHandle<Admission>> handles;
    for (int index = 0; index < 5; ++index)
        handles.push_back(jobs.start(index));

    const TaskHandle<Admission> sixth = jobs.start(5);
    ASSERT_TRUE(sixth.isFinished());
    EXPECT_EQ(sixth.result().error(), AsyncWorkFailure::capacity);

    handles[2].cancel();
    runUntil([&] { return handles[2].isFinished(); });
    EXPECT_TRUE(endedCancelled(handles[2]));
    const TaskHandle<Admission> seventh = jobs.start(6);
    EXPECT_FALSE(seventh.isFinished());
    EXPECT_EQ(scheduler.waitingCount(), 4u);

    for (const int index : {0, 1, 3, 4, 6}) {
        jobs.finish(index);
        EXPECT_EQ(*runUntilComplete(index == 6 ? seventh : handles[index]), index);
    }
    EXPECT_EQ(jobs.started(), (std::vector<int>{0, 1, 3, 4, 6}));
}

TEST(AsyncWorkSchedulerTests, CancellingTheSecondOfThreeWaitersKeepsTheOthersInOrder) {
    AsyncWorkScheduler scheduler(1, std::nullopt);
    GatedJobs jobs(scheduler);
    std::vector<TaskHandle<Admission>> handles;
    for (int index = 0; index < 4; ++index)
        handles.push_back(jobs.start(index));

    handles[2].cancel();
    runUntil([&] { return handles[2].isFinished(); });
    EXPECT_TRUE(endedCancelled(handles[2]));
    EXPECT_EQ(scheduler.waitingCount(), 2u);

    for (const int index : {0, 1, 3}) {
        jobs.finish(index);
        EXPECT_EQ(*runUntilComplete(handles[index]), index);
    }
    EXPECT_EQ(jobs.started(), (std::vector<int>{0, 1, 3}));
}

TEST(AsyncWorkSchedulerTests, CancellingARunningJobKeepsItsSlotUntilItEnds) {
    AsyncWorkScheduler scheduler(1, std::nullopt);
    GatedJobs jobs(scheduler);
    const auto running = jobs.start(0);
    const auto waiting = jobs.start(1);

    running.cancel();
    runUntil([&] { return running.isCancelled(); });
    EXPECT_EQ(scheduler.runningCount(), 1);
    EXPECT_EQ(jobs.started(), (std::vector<int>{0}));

    jobs.finish(0);
    EXPECT_EQ(*runUntilComplete(running), 0);
    runUntil([&] { return jobs.started().size() == 2; });
    jobs.finish(1);
    EXPECT_EQ(*runUntilComplete(waiting), 1);
}

TEST(AsyncWorkSchedulerTests, SuspendedSchedulerQueuesAndResumingAdmitsOldestFirst) {
    AsyncWorkScheduler scheduler(2, std::nullopt);
    GatedJobs jobs(scheduler);
    scheduler.setSuspended(true);
    std::vector<TaskHandle<Admission>> handles;
    for (int index = 0; index < 3; ++index)
        handles.push_back(jobs.start(index));
    EXPECT_TRUE(jobs.started().empty());
    EXPECT_EQ(scheduler.waitingCount(), 3u);

    scheduler.setSuspended(false);
    runUntil([&] { return jobs.started().size() == 2; });
    EXPECT_EQ(jobs.started(), (std::vector<int>{0, 1}));
    EXPECT_EQ(scheduler.waitingCount(), 1u);

    for (int index = 0; index < 3; ++index) {
        jobs.finish(index);
        EXPECT_EQ(*runUntilComplete(handles[index]), index);
    }
}

TEST(AsyncWorkSchedulerTests, ReleaseWhileSuspendedAdmitsNobody) {
    AsyncWorkScheduler scheduler(1, std::nullopt);
    GatedJobs jobs(scheduler);
    const auto running = jobs.start(0);
    const auto waiting = jobs.start(1);
    scheduler.setSuspended(true);

    jobs.finish(0);
    EXPECT_EQ(*runUntilComplete(running), 0);
    EXPECT_EQ(scheduler.runningCount(), 0);
    EXPECT_EQ(scheduler.waitingCount(), 1u);
    EXPECT_EQ(jobs.started(), (std::vector<int>{0}));

    scheduler.setSuspended(false);
    runUntil([&] { return jobs.started().size() == 2; });
    jobs.finish(1);
    EXPECT_EQ(*runUntilComplete(waiting), 1);
}

Task<int> flagging(std::atomic<bool>& ran) {
    ran = true;
    co_return 1;
}

TEST(AsyncWorkSchedulerTests, AlreadyCancelledCallerIsRefusedWithoutQueueing) {
    AsyncWorkScheduler scheduler(1, std::nullopt);
    scheduler.setSuspended(true);
    std::atomic<bool> ran = false;
    const auto handle = spawnDetached(MainExecutor::shared(), scheduler.run(flagging(ran)));
    handle.cancel(); // before the task has started
    runUntil([&] { return handle.isFinished(); });
    EXPECT_TRUE(endedCancelled(handle));
    EXPECT_FALSE(ran);
    EXPECT_EQ(scheduler.waitingCount(), 0u);
}

// Acquisitions, cancellations and releases racing on the pool: every caller ends exactly once,
// no job runs beside more than the slots allow, and nothing is left holding a slot.
TEST(AsyncWorkSchedulerTests, RacingAcquireCancelAndReleaseLoseAndDoubleNothing) {
    constexpr int callers = 20'000;
    constexpr int batch = 500;
    AsyncWorkScheduler scheduler(2, 64);
    std::atomic<int> inside = 0;
    std::atomic<int> mostInside = 0;
    std::atomic<int> ran = 0;
    const auto job = [&]() -> Task<int> {
        const int now = ++inside;
        int most = mostInside.load();
        while (now > most && !mostInside.compare_exchange_weak(most, now)) {
        }
        co_await resumeOn(ThreadPool::shared());
        --inside;
        ++ran;
        co_return 1;
    };
    std::mt19937 random(29);
    int admitted = 0;
    int refused = 0;
    int cancelled = 0;
    for (int first = 0; first < callers; first += batch) {
        std::vector<TaskHandle<Admission>> handles;
        for (int index = first; index < first + batch; ++index) {
            handles.push_back(spawnDetached(ThreadPool::shared(), scheduler.run(job())));
            if (random() % 3 == 0)
                handles.back().cancel();
            if (index % 97 == 0)
                scheduler.setSuspended(random() % 2 == 0);
        }
        scheduler.setSuspended(false);
        for (const auto& handle : handles) {
            runUntil([&] { return handle.isFinished(); });
            try {
                const Admission result = handle.result();
                if (result)
                    ++admitted;
                else
                    ++refused;
            } catch (const CancellationError&) {
                ++cancelled;
            }
        }
    }
    EXPECT_EQ(admitted + refused + cancelled, callers);
    EXPECT_EQ(ran.load(), admitted);
    EXPECT_LE(mostInside.load(), 2);
    EXPECT_GT(admitted, 0);
    EXPECT_GT(cancelled, 0);
    EXPECT_EQ(scheduler.runningCount(), 0);
    EXPECT_EQ(scheduler.waitingCount(), 0u);
}

} // namespace
} // namespace vistrel
