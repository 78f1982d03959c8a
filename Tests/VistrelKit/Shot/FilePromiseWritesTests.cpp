#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Shot/FilePromiseWrites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

namespace vistrel {
namespace {

using Phase = FilePromiseWrites::Phase;

// A promise write that runs on the queue until the test lets it go.
struct HeldWrite {
    explicit HeldWrite(FilePromiseWrites& writes) {
        writes.queue().add([this, &writes] {
            writes.perform([this] { release.get_future().wait(); }, [](std::exception_ptr) {});
        });
    }
    std::promise<void> release;
};

std::exception_ptr performed(FilePromiseWrites& writes, bool& ran) {
    std::exception_ptr outcome;
    int completions = 0;
    writes.perform([&] { ran = true; },
                   [&](std::exception_ptr error) {
                       outcome = error;
                       ++completions;
                   });
    EXPECT_EQ(completions, 1);
    return outcome;
}

TEST(FilePromiseWrites, WritesRunWhileDrainingAndAreRefusedOnceClosed) {
    FilePromiseWrites writes;
    auto held = std::make_unique<HeldWrite>(writes);
    const TaskHandle<void> drain =
        spawnDetached(MainExecutor::shared(), writes.prepareToTerminate());
    runUntil([&] { return writes.phase() == Phase::draining; });
    bool ran = false;
    EXPECT_FALSE(performed(writes, ran));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(drain.isFinished());

    held->release.set_value();
    runUntilComplete(drain);
    EXPECT_EQ(writes.phase(), Phase::closed);
    ran = false;
    const std::exception_ptr refused = performed(writes, ran);
    EXPECT_FALSE(ran);
    EXPECT_THROW(std::rethrow_exception(refused), FilePromiseCancelled);
}

TEST(FilePromiseWrites, AnEmptyQueueDrainsAtOnceAndClosesAndResumeReopens) {
    FilePromiseWrites writes;
    runUntilComplete(writes.prepareToTerminate());
    EXPECT_EQ(writes.phase(), Phase::closed);
    runUntilComplete(writes.prepareToTerminate()); // again: stays closed
    EXPECT_EQ(writes.phase(), Phase::closed);
    writes.resume();
    EXPECT_EQ(writes.phase(), Phase::open);
    writes.resume(); // on an open queue: stays open
    EXPECT_EQ(writes.phase(), Phase::open);
}

TEST(FilePromiseWrites, AResumeBeforeTheDrainEndsKeepsTheQueueOpen) {
    FilePromiseWrites writes;
    auto held = std::make_unique<HeldWrite>(writes);
    const TaskHandle<void> drain =
        spawnDetached(MainExecutor::shared(), writes.prepareToTerminate());
    runUntil([&] { return writes.phase() == Phase::draining; });
    writes.resume();
    held->release.set_value();
    runUntilComplete(drain);
    EXPECT_EQ(writes.phase(), Phase::open);
    bool ran = false;
    EXPECT_FALSE(performed(writes, ran));
    EXPECT_TRUE(ran);
}

TEST(FilePromiseWrites, TheBodysErrorReachesTheCompletionUnchanged) {
    FilePromiseWrites writes;
    std::exception_ptr outcome;
    writes.perform([] { throw std::runtime_error("disk full"); },
                   [&](std::exception_ptr error) { outcome = error; });
    try {
        std::rethrow_exception(outcome);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "disk full");
    }
}

TEST(OperationQueue, RunsAtMostItsLimitAtOnceAndABarrierAfterEverythingBeforeIt) {
    OperationQueue queue(QStringLiteral("Test"), 2);
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::atomic<int> finished = 0;
    std::atomic<int> finishedAtBarrier = -1;
    std::atomic<bool> laterRanBeforeBarrier = false;
    std::atomic<bool> barrierDone = false;
    for (int i = 0; i < 6; ++i) {
        queue.add([&] {
            const int now = ++running;
            int seen = mostAtOnce;
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --running;
            ++finished;
        });
    }
    queue.addBarrier([&] {
        finishedAtBarrier = finished.load();
        EXPECT_EQ(running.load(), 0);
        barrierDone = true;
    });
    queue.add([&] { laterRanBeforeBarrier = !barrierDone; });
    queue.waitUntilIdle();
    EXPECT_EQ(mostAtOnce.load(), 2);
    EXPECT_EQ(finishedAtBarrier.load(), 6);
    EXPECT_FALSE(laterRanBeforeBarrier.load());
}

} // namespace
} // namespace vistrel
