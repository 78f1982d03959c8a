#include "RecordingSessionFixture.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QFileInfo>

namespace vistrel {
namespace {

using namespace vistrel::testing;

using ClipRecordingSessionStopTests = RecordingSessionFixture;

TEST_F(ClipRecordingSessionStopTests, AStoppedRecordingIsValidatedHandedOffAndItsFileRemoved) {
    writeStagingFile();
    startRecording();
    std::vector<std::pair<QString, bool>> handoffs;
    session->onHandoff = [&](QString path, bool interrupted) -> Task<void> {
        handoffs.emplace_back(path, interrupted);
        co_return;
    };
    session->stop(false);
    session->stop(false);
    drainMainThread();
    EXPECT_EQ(backend->calls,
              (QStringList{"authorize", "prepare", "start", "stop", "finish", "validate"}));
    EXPECT_EQ(handoffs, (std::vector<std::pair<QString, bool>>{{staging, false}}));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::recorded);
    EXPECT_EQ(states, (std::vector{State::recording, State::finishing, State::finished}));
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_EQ(registry.unresolved(), nullptr);
}

// However quickly the stages answer, the clock may pass the budget while one runs.
TEST_F(ClipRecordingSessionStopTests, APassedBudgetFailsTheNextStageWithTheFinishingTimeOut) {
    const struct {
        const char* name;
        QString slowCall; // empty: the clock jumps before the first stage
        QStringList calls;
    } cases[] = {
        {"before the first stage", "", {}},
        {"before finishing", "stop", {"stop"}},
        {"before validating", "finish", {"stop", "finish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend = std::make_shared<FakeRecordingBackend>(staging);
        clock = std::make_shared<FakeLifecycleClock>();
        outcomes.clear();
        startRecording();
        backend->calls.clear();
        if (!c.slowCall.isEmpty())
            backend->during[c.slowCall] = [this] { clock->time += 25; };
        QStringList callsAtTheEnd;
        session->onTerminal = [&](const ClipRecordingSession::Outcome& outcome) {
            outcomes.push_back(outcome);
            callsAtTheEnd = backend->calls;
        };
        session->stop(false);
        if (c.slowCall.isEmpty())
            clock->time += 20;
        drainMainThread();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(clipRecordingErrorDescription(outcomes[0].error),
                  L10n::clipOperationTimedOut(L10n::clipFinishing()));
        EXPECT_EQ(backend->count("validate"), 0);
        if (!c.slowCall.isEmpty()) {
            EXPECT_EQ(callsAtTheEnd, c.calls);
        }
        // Whatever was left running is cleaned up late, and then it settles.
        clock->advance(30);
        EXPECT_EQ(session->state(), State::finished);
        EXPECT_FALSE(backend->mayCapture);
        EXPECT_TRUE(backend->closed);
    }
}

TEST_F(ClipRecordingSessionStopTests, ALongHandoffBlocksAndItsLateSuccessSettlesTheSession) {
    writeStagingFile();
    startRecording();
    const ParkedContinuation<> accepted;
    session->onHandoff = [accepted](QString, bool) -> Task<void> { co_await accepted; };
    session->stop(false);
    clock->advance(119);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(session->handoffStarted());
    clock->advance(11);

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(clipRecordingErrorDescription(outcomes[0].error),
              L10n::clipOperationTimedOut(L10n::clipSavingSource()));
    EXPECT_EQ(session->state(), State::blocked);
    EXPECT_EQ(session->pendingOperations(), 1u);
    EXPECT_EQ(registry.unresolved(), session);
    const QByteArray marker = fileBytes(quarantineMarker());
    EXPECT_TRUE(marker.contains(R"("handoffStarted":true,"pendingOperations":1)")) << marker.data();
    EXPECT_TRUE(QFileInfo::exists(staging));
    session->stop(true); // too late: the workspace has the recording
    EXPECT_FALSE(QFileInfo::exists(cancelledMarker()));

    accepted.resume();
    drainMainThread();
    EXPECT_EQ(settlements, std::vector{true});
    EXPECT_EQ(session->state(), State::finished);
    EXPECT_EQ(session->issue(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(QFileInfo::exists(quarantineMarker()));
    EXPECT_EQ(registry.unresolved(), nullptr);
    EXPECT_EQ(backend->count("cancelWriter"), 0);
}

TEST_F(ClipRecordingSessionStopTests, ADiscardBeforeTheHandoffCancelsTheWriterAndRemovesTheFile) {
    writeStagingFile();
    startRecording();
    int handoffs = 0;
    session->onHandoff = [&](QString, bool) -> Task<void> {
        ++handoffs;
        co_return;
    };
    backend->hold("stop");
    session->stop(false);
    drainMainThread();
    session->stop(true);
    EXPECT_TRUE(QFileInfo::exists(cancelledMarker()));
    backend->release("stop");
    drainMainThread();

    EXPECT_EQ(backend->count("cancelWriter"), 1);
    EXPECT_EQ(backend->count("finish"), 0);
    EXPECT_EQ(handoffs, 0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::cancelled);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(QFileInfo::exists(cancelledMarker()));
    EXPECT_TRUE(session->outputIssueResolved());
}

TEST_F(ClipRecordingSessionStopTests, StoppingWithNothingProducedCompletesAtOnce) {
    backend->hold("authorize");
    make();
    session->begin(CapturePalette::Delay::none);
    drainMainThread();
    session->stop(true);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::cancelled);
    EXPECT_EQ(backend->count("stop"), 0);
    // The authorization is still out: blocked, its cancelled marker on disk.
    EXPECT_EQ(session->state(), State::blocked);
    EXPECT_TRUE(QFileInfo::exists(cancelledMarker()));
    backend->release("authorize");
    drainMainThread();
    EXPECT_EQ(settlements, std::vector{true});
    EXPECT_FALSE(QFileInfo::exists(cancelledMarker()));
}

TEST_F(ClipRecordingSessionStopTests, TheLateCleanupRunsOnceHoweverOftenSettlementIsAsked) {
    startRecording();
    backend->stopEndsCapture = false;
    backend->failures["stop"] = std::make_exception_ptr(ClipFailureError(ClipFailure::encoding));
    session->stop(false);
    drainMainThread();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(session->state(), State::blocked);
    EXPECT_EQ(issueText(), errorDescription(ClipFailure::encoding));
    EXPECT_EQ(backend->count("stop"), 2); // the stage, then the one late clean-up
    for (int call = 0; call < 5; ++call)
        backend->onFailure(std::make_exception_ptr(ClipFailureError(ClipFailure::encoding)));
    drainMainThread();
    EXPECT_EQ(backend->count("stop"), 2);
    EXPECT_EQ(session->state(), State::blocked);
    EXPECT_EQ(registry.unresolved(), session);
    EXPECT_TRUE(QFileInfo::exists(quarantineMarker()));
}

TEST_F(ClipRecordingSessionStopTests, AFailedMarkerWriteBlocksUntilADiscardWritesIt) {
    make();
    session->begin(CapturePalette::Delay::fiveSeconds);
    drainMainThread();
    files->failMarks = true;
    session->stop(true);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::failed);
    EXPECT_TRUE(holdsError<ClipFileError>(session->issue()));
    EXPECT_EQ(session->state(), State::blocked);
    backend->onFailure(std::make_exception_ptr(ClipFailureError(ClipFailure::encoding)));
    drainMainThread();
    EXPECT_EQ(session->state(), State::blocked);
    EXPECT_FALSE(session->outputIssueResolved());

    files->failMarks = false;
    session->stop(true);
    drainMainThread();
    EXPECT_EQ(session->state(), State::finished);
    EXPECT_EQ(settlements, std::vector{true});
    EXPECT_EQ(registry.unresolved(), nullptr);
}

} // namespace
} // namespace vistrel
