#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Sound/FakeFeedbackAudioBackend.h"
#include "VistrelKit/Sound/FeedbackPlaybackQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace vistrel;

namespace {

using Call = FakeFeedbackAudioBackend::Call;

// Holds the preparations on the queue's thread until it is opened.
class Gate {
public:
    void pass() {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.wait(lock, [&] { return m_open; });
    }
    void open() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    int waiting() const {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
};

class FeedbackPlaybackQueueTests : public ::testing::Test {
protected:
    std::shared_ptr<FakeFeedbackAudioBackend::Record> record =
        std::make_shared<FakeFeedbackAudioBackend::Record>();
    std::atomic<double> now = 0;
    Gate gate;
    FeedbackPlaybackQueue queue{
        [record = record] { return std::make_unique<FakeFeedbackAudioBackend>(record); },
        [this] { return now.load(); }};

    void TearDown() override {
        gate.open();
        settle();
        for (const Call& call : record->calls())
            EXPECT_FALSE(call.onMainThread);
    }

    FeedbackPlaybackRequest request(int priority, float volume = 0.5f,
                                    FeedbackCue cue = FeedbackCue::click) const {
        return {cue, now.load(), volume, priority};
    }

    void settle() { runUntilComplete(queue.flush()); }

    void advance(double seconds) { now = now.load() + seconds; }

    // Enqueues a request whose preparation waits at the gate, and waits until it does.
    void holdPreparation() {
        record->onPrepare([this](FeedbackCue) {
            gate.pass();
            return true;
        });
        queue.enqueue(request(0, 0.01f));
        runUntil([&] { return gate.waiting() == 1; });
    }

    std::vector<float> playedVolumes() const {
        std::vector<float> volumes;
        for (const FeedbackPlaybackRequest& played : record->played())
            volumes.push_back(played.volume);
        return volumes;
    }

    std::vector<Call::Kind> callKinds() const {
        std::vector<Call::Kind> kinds;
        for (const Call& call : record->calls())
            kinds.push_back(call.kind);
        return kinds;
    }
};

TEST_F(FeedbackPlaybackQueueTests, ABurstDuringAPreparationLeavesOnlyTheNewestWaiting) {
    holdPreparation();
    // The held request goes stale while it waits; the burst comes afterwards.
    advance(0.2);
    for (int i = 1; i <= 1000; ++i)
        queue.enqueue(request(0, float(i) / 1000));
    EXPECT_TRUE(queue.state().hasPending);
    EXPECT_EQ(queue.state().dropped, 999);

    gate.open();
    settle();
    EXPECT_EQ(playedVolumes(), std::vector<float>{1.0f});
    EXPECT_EQ(queue.state().played, 1);
    EXPECT_EQ(queue.state().dropped, 1000);
    EXPECT_FALSE(queue.state().hasPending);
}

struct Replacement {
    int waiting;
    int later;
    float heard;
};

class FeedbackReplacementTests : public FeedbackPlaybackQueueTests,
                                 public ::testing::WithParamInterface<Replacement> {};

TEST_P(FeedbackReplacementTests, ALaterRequestReplacesTheWaitingOneUnlessItMattersLess) {
    holdPreparation();
    advance(0.2);
    queue.enqueue(request(GetParam().waiting, 0.2f));
    queue.enqueue(request(GetParam().later, 0.4f));
    gate.open();
    settle();
    EXPECT_EQ(playedVolumes(), std::vector<float>{GetParam().heard});
    // The held request and the loser.
    EXPECT_EQ(queue.state().dropped, 2);
}

INSTANTIATE_TEST_SUITE_P(Priorities, FeedbackReplacementTests,
                         ::testing::Values(Replacement{2, 0, 0.2f}, Replacement{2, 1, 0.2f},
                                           Replacement{1, 0, 0.2f}, Replacement{2, 2, 0.4f},
                                           Replacement{0, 0, 0.4f}, Replacement{0, 2, 0.4f}));

struct SlowPreparation {
    double seconds;
    bool plays;
};

class FeedbackSlowPreparationTests : public FeedbackPlaybackQueueTests,
                                     public ::testing::WithParamInterface<SlowPreparation> {};

TEST_P(FeedbackSlowPreparationTests, ACueThatTakesTooLongToPrepareIsDroppedNotPlayedLate) {
    record->onPrepare([this](FeedbackCue) {
        advance(GetParam().seconds);
        return true;
    });
    queue.enqueue(request(0));
    settle();
    EXPECT_EQ(queue.state().played, GetParam().plays ? 1 : 0);
    EXPECT_EQ(queue.state().dropped, GetParam().plays ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Durations, FeedbackSlowPreparationTests,
                         ::testing::Values(SlowPreparation{0.125, true},
                                           SlowPreparation{0.15, false},
                                           SlowPreparation{0.5, false}));

TEST_F(FeedbackPlaybackQueueTests, DisablingDuringAPreparationStopsEverything) {
    holdPreparation();
    queue.setEnabled(false);
    queue.enqueue(request(2));
    gate.open();
    settle();
    EXPECT_TRUE(playedVolumes().empty());
    EXPECT_EQ(callKinds(),
              (std::vector{Call::Kind::preload, Call::Kind::prepare, Call::Kind::stop}));
    // The held request (its generation ended) and the one refused while disabled.
    EXPECT_EQ(queue.state().dropped, 2);
    EXPECT_FALSE(queue.state().enabled);
}

TEST_F(FeedbackPlaybackQueueTests, ReenablingForgetsTheWaitingRequestAndPlaysFreshOnes) {
    holdPreparation();
    queue.enqueue(request(0, 0.2f));
    queue.setEnabled(false);
    queue.setEnabled(true);
    EXPECT_FALSE(queue.state().hasPending);
    gate.open();
    settle();
    queue.enqueue(request(0, 0.3f));
    settle();
    EXPECT_EQ(playedVolumes(), std::vector<float>{0.3f});
    // Only the held request counts: the one cleared by the switch does not.
    EXPECT_EQ(queue.state().dropped, 1);
    EXPECT_EQ(queue.state().generation, 2u);
}

// A cue wakes the queue's thread apart from the work handed to it: it must still come after the
// stop of a switch made before it, and before a flush asked for after it.
TEST_F(FeedbackPlaybackQueueTests, CuesAndOtherWorkRunInTheOrderAskedFor) {
    queue.preload();
    settle();
    for (int round = 0; round < 50; ++round) {
        queue.setEnabled(false);
        queue.setEnabled(true);
        advance(1);
        queue.enqueue(request(0));
        settle();
        ASSERT_EQ(queue.state().played, round + 1);
    }
    const std::vector<Call::Kind> kinds = callKinds();
    ASSERT_EQ(kinds.size(), 1u + 50 * 3);
    for (std::size_t index = 1; index < kinds.size(); index += 3)
        EXPECT_EQ(std::vector(kinds.begin() + index, kinds.begin() + index + 3),
                  (std::vector{Call::Kind::stop, Call::Kind::prepare, Call::Kind::play}));
}

TEST_F(FeedbackPlaybackQueueTests, AMoreImportantCueCutsOffTheSoundingOne) {
    queue.enqueue(request(0, 0.1f));
    settle();
    record->setPlaying(true);
    advance(1);
    queue.enqueue(request(0, 0.2f));
    settle();
    queue.enqueue(request(2, 0.3f, FeedbackCue::shutter));
    settle();
    EXPECT_EQ(playedVolumes(), (std::vector{0.1f, 0.3f}));
    EXPECT_EQ(queue.state().dropped, 1);
    const std::vector<Call::Kind> kinds = callKinds();
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(std::vector(kinds.end() - 3, kinds.end()),
              (std::vector{Call::Kind::stop, Call::Kind::prepare, Call::Kind::play}));
}

TEST_F(FeedbackPlaybackQueueTests, AnEqualCueRightAfterAPlayIsDroppedEvenWhenTheSoundEnded) {
    queue.enqueue(request(1, 0.1f));
    settle();
    advance(0.05);
    queue.enqueue(request(1, 0.2f));
    settle();
    advance(0.05);
    queue.enqueue(request(1, 0.3f));
    settle();
    EXPECT_EQ(playedVolumes(), (std::vector{0.1f, 0.3f}));
    EXPECT_EQ(queue.state().dropped, 1);
}

TEST_F(FeedbackPlaybackQueueTests, PreloadMakesTheBackendAndLoadsWithoutPlaying) {
    queue.preload();
    settle();
    EXPECT_EQ(record->backendsMade(), 1);
    EXPECT_EQ(callKinds(), std::vector{Call::Kind::preload});
    queue.enqueue(request(0));
    settle();
    EXPECT_EQ(record->backendsMade(), 1);
    EXPECT_EQ(callKinds(),
              (std::vector{Call::Kind::preload, Call::Kind::prepare, Call::Kind::play}));
}

TEST_F(FeedbackPlaybackQueueTests, AFailedPreparationIsCountedAndTheOtherCuePlays) {
    record->onPrepare([](FeedbackCue cue) { return cue == FeedbackCue::shutter; });
    queue.enqueue(request(0));
    settle();
    advance(1);
    queue.enqueue(request(0, 0.7f, FeedbackCue::shutter));
    settle();
    EXPECT_EQ(playedVolumes(), std::vector{0.7f});
    EXPECT_EQ(queue.state().dropped, 1);
}

} // namespace
