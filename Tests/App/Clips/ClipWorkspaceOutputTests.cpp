#include "ClipWorkspaceFixture.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <QCoreApplication>

#include <algorithm>
#include <deque>
#include <vector>

namespace vistrel::testing {
namespace {

// Exports whose writes wait until the test lets each one end.
struct ClipWorkspaceExports : ClipWorkspaceFixture {
    struct Write {
        QUuid clip;
        ParkedContinuation<> done;
    };
    std::deque<Write> writes;

    struct Outcome {
        bool arrived = false;
        std::exception_ptr error;
    };

    ClipWorkspaceExports() {
        workspace->functionalExportWorker = [this](ClipSnapshot snapshot, ClipExportOptions,
                                                   QUrl) -> Task<void> {
            writes.push_back({snapshot.document.id, {}});
            co_await ParkedContinuation<>(writes.back().done).untilResumedOrCancelled();
        };
    }

    // The outcomes outlive the test body: cancelled exports still complete after it.
    std::deque<Outcome> outcomes;
    std::vector<TaskHandle<void>> started;

    ~ClipWorkspaceExports() override {
        workspace.reset();
        runUntil([&] {
            return std::all_of(started.begin(), started.end(),
                               [](const TaskHandle<void>& task) { return task.isFinished(); });
        });
    }

    Outcome& fresh() { return outcomes.emplace_back(); }

    std::optional<TaskHandle<void>> start(const ClipSnapshot& clip, Outcome& outcome) {
        auto task =
            workspace->exportClip(clip, ClipExportOptions{}, QUrl::fromLocalFile("/tmp/out.mp4"),
                                  [&outcome](std::exception_ptr error) {
                                      outcome.arrived = true;
                                      outcome.error = error;
                                  });
        if (task)
            started.push_back(*task);
        return task;
    }

    bool isProtected(const QUuid& id) { return runUntilComplete(store->isProtected(id)); }
};

bool isBusy(const std::exception_ptr& error) {
    return error && clipError(error).failure() == ClipFailure::busy;
}

TEST_F(ClipWorkspaceExports, FifthExportIsBusyUntilOneEnds) {
    const ClipSnapshot clip = adopted("movie");
    for (int index = 0; index < 6; ++index)
        fresh();
    for (int index = 0; index < 4; ++index)
        ASSERT_TRUE(start(clip, outcomes[index]));
    EXPECT_FALSE(start(clip, outcomes[4]));
    ASSERT_TRUE(outcomes[4].arrived);
    EXPECT_TRUE(isBusy(outcomes[4].error));

    runUntil([&] { return writes.size() == 1; });
    writes.front().done.resume();
    runUntil([&] { return outcomes[0].arrived && workspace->pendingExports() == 3; });
    EXPECT_EQ(outcomes[0].error, nullptr);
    EXPECT_TRUE(start(clip, outcomes[5]));
}

TEST_F(ClipWorkspaceExports, LaterExportHoldsItsLeaseAndWritesAfterTheFirst) {
    const ClipSnapshot first = adopted("first");
    const ClipSnapshot second = adopted("second");
    Outcome& a = fresh();
    Outcome& b = fresh();
    ASSERT_TRUE(start(first, a));
    ASSERT_TRUE(start(second, b));
    runUntil([&] { return writes.size() == 1; });
    EXPECT_EQ(writes.front().clip, first.document.id);
    EXPECT_TRUE(isProtected(second.document.id));

    writes.front().done.resume();
    runUntil([&] { return writes.size() == 2; });
    EXPECT_EQ(writes.back().clip, second.document.id);
    writes.back().done.resume();
    runUntil([&] { return b.arrived; });
    EXPECT_FALSE(isProtected(second.document.id));
}

TEST_F(ClipWorkspaceExports, CancelledWhileWaitingEndsAfterItsPredecessorWritingNothing) {
    const ClipSnapshot clip = adopted("movie");
    const ClipSnapshot later = adopted("later");
    Outcome& a = fresh();
    Outcome& b = fresh();
    ASSERT_TRUE(start(clip, a));
    const auto waiting = start(later, b);
    ASSERT_TRUE(waiting);
    // Waiting: its lease is held and the first export writes.
    runUntil([&] { return writes.size() == 1 && isProtected(later.document.id); });
    waiting->cancel();
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_FALSE(b.arrived);

    writes.front().done.resume();
    runUntil([&] { return b.arrived; });
    EXPECT_TRUE(a.arrived);
    EXPECT_TRUE(isCancellationError(b.error));
    EXPECT_EQ(writes.size(), 1u);
    EXPECT_TRUE(outputFailures.isEmpty());
}

TEST_F(ClipWorkspaceExports, CompletionRunsOnceTheLeaseIsReleased) {
    const ClipSnapshot clip = adopted("movie");
    std::optional<TaskHandle<ClipStore::StoreResult<void>>> trash;
    workspace->exportClip(
        clip, ClipExportOptions{}, QUrl::fromLocalFile("/tmp/out.mp4"), [&](std::exception_ptr) {
            trash =
                spawnDetached(MainExecutor::shared(), store->setTrashed(clip.document.id, true));
        });
    runUntil([&] { return writes.size() == 1; });
    writes.front().done.resume();
    runUntil([&] { return trash.has_value(); });
    EXPECT_TRUE(runUntilComplete(*trash).hasValue());
}

TEST_F(ClipWorkspaceExports, FailedWriteIsReportedAsOutputFailure) {
    const ClipSnapshot clip = adopted("movie");
    workspace->functionalExportWorker = [](ClipSnapshot, ClipExportOptions, QUrl) -> Task<void> {
        throw ClipError(ClipFailure::encoding);
        co_return;
    };
    Outcome& outcome = fresh();
    ASSERT_TRUE(start(clip, outcome));
    runUntil([&] { return outcome.arrived && workspace->pendingExports() == 0; });
    EXPECT_EQ(clipError(outcome.error).failure(), ClipFailure::encoding);
    EXPECT_EQ(outputFailures, QStringList{errorDescription(ClipFailure::encoding)});
}

TEST_F(ClipWorkspaceExports, LeasesAreServedWhileExportsAreRefused) {
    const ClipSnapshot clip = adopted("movie");
    runUntilComplete(workspace->prepareToTerminate());
    Outcome& refused = fresh();
    EXPECT_FALSE(start(clip, refused));
    EXPECT_TRUE(isBusy(refused.error));

    const auto lease = workspace->referenceForOutput(clip.document.id);
    EXPECT_EQ(workspace->pendingLeaseRequests(), 1u);
    std::shared_ptr<ClipLease> held = runUntilComplete(lease);
    runUntil([&] { return workspace->pendingLeaseRequests() == 0; });
    EXPECT_TRUE(isProtected(clip.document.id));
    runUntilComplete(held->finish());
    EXPECT_FALSE(isProtected(clip.document.id));
}

TEST_F(ClipWorkspaceExports, LeaseOfMissingClipFailsAndIsUnregistered) {
    const auto lease = workspace->referenceForOutput(QUuid::createUuid());
    EXPECT_THROW(runUntilComplete(lease), ClipError);
    runUntil([&] { return workspace->pendingLeaseRequests() == 0; });
}

} // namespace
} // namespace vistrel::testing
