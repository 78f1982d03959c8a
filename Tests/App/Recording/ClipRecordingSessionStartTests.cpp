#include "RecordingSessionFixture.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {
namespace {

using namespace vistrel::testing;

using ClipRecordingSessionStartTests = RecordingSessionFixture;

TEST_F(ClipRecordingSessionStartTests,
       AnAuthorizationThatNeverReturnsTimesOutAndBlocksUntilItDoes) {
    backend->hold("authorize");
    make();
    session->begin(CapturePalette::Delay::none);
    clock->advance(119.9);
    EXPECT_TRUE(outcomes.empty());
    clock->advance(0.1);

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::failed);
    EXPECT_EQ(clipRecordingErrorDescription(outcomes[0].error),
              L10n::clipOperationTimedOut(L10n::clipStarting()));
    EXPECT_EQ(issueText(), L10n::clipOperationTimedOut(L10n::clipStarting()));
    EXPECT_GE(backend->invalidations, 1);
    EXPECT_EQ(interruptions, std::vector{ClipInterruptionReason::startupTimeout});
    EXPECT_EQ(session->state(), State::blocked);
    EXPECT_EQ(session->pendingOperations(), 1u);
    EXPECT_EQ(registry.unresolved(), session);
    EXPECT_EQ(fileBytes(quarantineMarker()),
              QByteArray(R"({"captureStopConfirmed":true,"disposition":"quarantined",)"
                         R"("fileClosed":false,"handoffStarted":false,"pendingOperations":1,)"
                         R"("schemaVersion":1,"sessionID":")") +
                  upperUuid(session->id()).toUtf8() + "\"}");
    EXPECT_EQ(backend->count("prepare"), 0);

    backend->release("authorize");
    drainMainThread();
    EXPECT_EQ(session->pendingOperations(), 0u);
    EXPECT_EQ(session->state(), State::finished);
    EXPECT_EQ(settlements, std::vector{false});
    EXPECT_EQ(registry.unresolved(), nullptr);
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(ClipRecordingSessionStartTests, ANegativeTimeOutCountsAsNone) {
    backend->hold("authorize");
    ClipLifecycleTimeouts timeouts;
    timeouts.authorization = -5;
    make(timeouts);
    session->begin(CapturePalette::Delay::none);
    clock->advance(0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(holdsError<ClipLifecycleTimeout>(outcomes[0].error));
}

TEST_F(ClipRecordingSessionStartTests, WorkThatAnswersFirstCancelsItsTimeOut) {
    make();
    session->begin(CapturePalette::Delay::none);
    drainMainThread();
    backend->onFirstFrame();
    clock->advance(200);
    EXPECT_EQ(session->issue(), nullptr);
    EXPECT_TRUE(interruptions.empty());
    EXPECT_EQ(session->state(), State::recording);
}

TEST_F(ClipRecordingSessionStartTests, CountdownShowsEachSecondOnceThenPrepares) {
    clock->sleepAdvance = [](double asked) { return asked; };
    make();
    session->begin(CapturePalette::Delay::tenSeconds);
    drainMainThread();
    EXPECT_EQ(countdowns, (std::vector{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(preparings, 1);
    // The monitor's sleeps end at once on this clock too, so only the start is in order.
    EXPECT_EQ(backend->calls.mid(0, 3), (QStringList{"authorize", "prepare", "start"}));
    EXPECT_EQ(backend->count("prepare"), 1);
    EXPECT_EQ(session->sequenceState(), ClipStartSequence::State::finished);
}

TEST_F(ClipRecordingSessionStartTests, ABrokenClockInterruptsTheCountdown) {
    const struct {
        const char* name;
        std::function<double(double)> advance;
        std::vector<int> shown;
    } cases[] = {
        {"wait returns 2.5 s late",
         [waits = 0](double asked) mutable { return ++waits == 3 ? asked + 2.5 : asked; },
         {5, 4, 3}},
        {"clock stands still", [](double) { return 0.0; }, {5}},
        {"clock runs backwards", [](double) { return -1.0; }, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend = std::make_shared<FakeRecordingBackend>(staging);
        clock = std::make_shared<FakeLifecycleClock>();
        clock->sleepAdvance = c.advance;
        countdowns.clear();
        outcomes.clear();
        make();
        session->begin(CapturePalette::Delay::fiveSeconds);
        drainMainThread();
        EXPECT_EQ(countdowns, c.shown);
        EXPECT_EQ(backend->count("prepare"), 0);
        ASSERT_EQ(outcomes.size(), 1u);
        const auto error = outcomes[0].error;
        ASSERT_TRUE(holdsError<ClipFailureError>(error));
        EXPECT_EQ(clipRecordingErrorDescription(error), errorDescription(ClipFailure::interrupted));
        EXPECT_EQ(session->sequenceState(), ClipStartSequence::State::cancelled);
    }
}

TEST_F(ClipRecordingSessionStartTests, StopDuringTheCountdownPreparesAndStartsNothing) {
    make();
    session->begin(CapturePalette::Delay::fiveSeconds);
    clock->advance(2);
    EXPECT_EQ(countdowns, (std::vector{5, 4, 3}));
    session->stop(false);
    clock->advance(10);
    EXPECT_EQ(backend->calls, QStringList{"authorize"});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::cancelled);
    EXPECT_EQ(session->state(), State::finished);
    EXPECT_EQ(session->sequenceState(), ClipStartSequence::State::cancelled);
    EXPECT_EQ(registry.unresolved(), nullptr);
}

TEST_F(ClipRecordingSessionStartTests, BeginTwiceStartsOnce) {
    make();
    session->begin(CapturePalette::Delay::none);
    session->begin(CapturePalette::Delay::none);
    drainMainThread();
    EXPECT_EQ(backend->count("authorize"), 1);
}

TEST_F(ClipRecordingSessionStartTests, NoFrameWithinFiveSecondsStopsWithNoFrames) {
    make();
    session->begin(CapturePalette::Delay::none);
    clock->advance(4.9);
    EXPECT_TRUE(outcomes.empty());
    clock->advance(0.1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(clipRecordingErrorDescription(outcomes[0].error),
              errorDescription(ClipFailure::noFrames));
    EXPECT_TRUE(session->interrupted());
    EXPECT_EQ(interruptions, std::vector{ClipInterruptionReason::startupTimeout});
    EXPECT_EQ(backend->count("stop"), 1);
    EXPECT_EQ(backend->count("validate"), 0);
    EXPECT_EQ(session->state(), State::finished);
}

TEST_F(ClipRecordingSessionStartTests, AFirstFrameJustInTimeCancelsTheDeadline) {
    make();
    session->begin(CapturePalette::Delay::none);
    clock->advance(4.9);
    backend->onFirstFrame();
    backend->onFirstFrame();
    clock->advance(0.5);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(firstFrames, 1);
    EXPECT_EQ(session->state(), State::recording);
}

TEST_F(ClipRecordingSessionStartTests, ATargetGoneAtPrepareInterruptsTheStart) {
    backend->failures["prepare"] = std::make_exception_ptr(ClipRecordingTargetUnavailable());
    make();
    session->begin(CapturePalette::Delay::none);
    drainMainThread();
    EXPECT_TRUE(session->interrupted());
    EXPECT_EQ(interruptions, std::vector{ClipInterruptionReason::targetUnavailable});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(holdsError<ClipRecordingTargetUnavailable>(outcomes[0].error));
    EXPECT_EQ(backend->count("start"), 0);
}

} // namespace
} // namespace vistrel
