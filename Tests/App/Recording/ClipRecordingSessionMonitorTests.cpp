#include "RecordingSessionFixture.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {
namespace {

using namespace vistrel::testing;

using ClipRecordingSessionMonitorTests = RecordingSessionFixture;

TEST_F(ClipRecordingSessionMonitorTests, ChecksOnceASecondAndStopsAtTheFirstMissingTarget) {
    startRecording();
    clock->advance(0.9);
    EXPECT_EQ(backend->count("targetAvailable"), 0);
    clock->advance(0.1);
    EXPECT_EQ(backend->count("targetAvailable"), 1);
    clock->advance(1);
    EXPECT_EQ(backend->count("targetAvailable"), 2);
    EXPECT_TRUE(interruptions.empty());
    backend->available = false;
    backend->hold("stop");
    clock->advance(1);
    EXPECT_EQ(backend->count("targetAvailable"), 3);
    EXPECT_TRUE(session->interrupted());
    EXPECT_EQ(interruptions, std::vector{ClipInterruptionReason::targetUnavailable});
    EXPECT_EQ(session->state(), State::finishing);
    backend->release("stop");
    clock->advance(5);
    EXPECT_EQ(backend->count("targetAvailable"), 3);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::recorded);
}

TEST_F(ClipRecordingSessionMonitorTests, ACheckThatDoesNotAnswerInterruptsWithTheTimeOut) {
    startRecording();
    backend->hold("targetAvailable");
    clock->advance(1);
    EXPECT_EQ(backend->count("targetAvailable"), 1);
    clock->advance(4.9);
    EXPECT_TRUE(interruptions.empty());
    clock->advance(0.1);
    EXPECT_TRUE(session->interrupted());
    EXPECT_FALSE(interruptions.empty());
    EXPECT_EQ(interruptions.front(), ClipInterruptionReason::targetUnavailable);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(clipRecordingErrorDescription(outcomes[0].error),
              L10n::clipOperationTimedOut(L10n::clipStarting()));
    EXPECT_EQ(issueText(), L10n::clipOperationTimedOut(L10n::clipStarting()));
    // The check is still out, so the session waits for it.
    EXPECT_EQ(session->state(), State::blocked);
    backend->release("targetAvailable");
    drainMainThread();
    EXPECT_EQ(session->state(), State::finished);
}

TEST_F(ClipRecordingSessionMonitorTests, StoppingWhileTheMonitorSleepsReportsNoInterruption) {
    startRecording();
    clock->advance(0.5);
    session->stop(false);
    clock->advance(3);
    EXPECT_TRUE(interruptions.empty());
    EXPECT_EQ(backend->count("targetAvailable"), 0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Kind::recorded);
}

} // namespace
} // namespace vistrel
