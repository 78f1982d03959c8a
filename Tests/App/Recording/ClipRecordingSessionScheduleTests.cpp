#include "RecordingSessionFixture.h"

#include <QFileInfo>

#include <random>

namespace vistrel {
namespace {

using namespace vistrel::testing;

using ClipRecordingSessionScheduleTests = RecordingSessionFixture;

const QStringList heldCalls = {"authorize", "prepare",  "start",        "stop",
                               "finish",    "validate", "cancelWriter", "targetAvailable"};

// Stops, discards, time-outs, failures and late completions in random order: every session
// still ends finished or blocked, reports its outcome once, and a blocked one has its marker.
TEST_F(ClipRecordingSessionScheduleTests, EveryRandomScheduleEndsFinishedOrBlockedWithItsMarker) {
    std::mt19937 random(20240611);
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        backend = std::make_shared<FakeRecordingBackend>(staging);
        clock = std::make_shared<FakeLifecycleClock>();
        outcomes.clear();
        ClipSessionRegistry roundRegistry;
        session = ClipRecordingSession::make({backend, files, clock, {}, &roundRegistry});
        int terminals = 0;
        session->onTerminal = [&](const ClipRecordingSession::Outcome&) { ++terminals; };
        ParkedContinuation<> handoff;
        const bool slowHandoff = chance(30);
        session->onHandoff = [handoff, slowHandoff](QString, bool) -> Task<void> {
            if (slowHandoff)
                co_await handoff;
        };
        for (const QString& call : heldCalls)
            if (chance(15))
                backend->hold(call);
        backend->stopEndsCapture = !chance(10);
        session->begin(CapturePalette::Delay(random() % 2 ? 0 : 5));

        for (int step = 0; step < 12; ++step) {
            switch (random() % 7) {
            case 0:
                clock->advance(double(random() % 1300) / 10);
                break;
            case 1:
                session->stop(chance(40));
                drainMainThread();
                break;
            case 2:
                if (!backend->held.empty())
                    backend->release(
                        std::next(backend->held.begin(), long(random() % backend->held.size()))
                            ->first);
                drainMainThread();
                break;
            case 3:
                backend->onFirstFrame();
                break;
            case 4:
                if (chance(30))
                    backend->onFailure(
                        std::make_exception_ptr(ClipFailureError(ClipFailure::encoding)));
                break;
            case 5:
                handoff.resume();
                drainMainThread();
                break;
            default:
                files->failMarks = chance(20);
                break;
            }
        }
        files->failMarks = false;
        session->stop(chance(50));
        clock->advance(400);

        EXPECT_EQ(terminals, 1);
        const State state = session->state();
        EXPECT_TRUE(state == State::finished || state == State::blocked);
        if (state == State::blocked) {
            EXPECT_EQ(roundRegistry.unresolved(), session);
            EXPECT_TRUE(QFileInfo::exists(quarantineMarker()) ||
                        QFileInfo::exists(cancelledMarker()) || session->markerFailed());
        } else {
            EXPECT_NE(roundRegistry.unresolved(), session);
        }

        // Everything returns at last: nothing may stay pending.
        while (!backend->held.empty())
            backend->release(backend->held.begin()->first);
        handoff.resume();
        clock->advance(400);
        EXPECT_EQ(session->pendingOperations(), 0u);
        roundRegistry.clearUnresolved(session.get());
        QFile::remove(staging);
        QFile::remove(quarantineMarker());
        QFile::remove(cancelledMarker());
    }
}

} // namespace
} // namespace vistrel
