#include "Platform/Audio/NativeFeedbackAudioBackend.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Sound/FeedbackPlaybackQueue.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vistrel;

namespace {

// Runs the backend where it runs in the application: on the playback queue's thread.
FeedbackPlaybackQueue::State playOnce(std::map<FeedbackCue, QString> locations) {
    FeedbackPlaybackQueue queue(
        [locations] { return std::make_unique<NativeFeedbackAudioBackend>(locations); });
    // Silent, should the machine have speakers.
    queue.enqueue({FeedbackCue::click, FeedbackPlaybackQueue::uptime(), 0.0f, 0});
    runUntilComplete(queue.flush());
    return queue.state();
}

TEST(NativeFeedbackAudioBackendTests, BothCuesShipBesideTheExecutable) {
    const std::map<FeedbackCue, QString> locations = NativeFeedbackAudioBackend::shippedLocations();
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_TRUE(locations.at(FeedbackCue::click).endsWith("Resources/feedback-click.wav"));
    EXPECT_TRUE(locations.at(FeedbackCue::shutter).endsWith("Resources/feedback-shutter.wav"));
}

TEST(NativeFeedbackAudioBackendTests, ACueWithoutItsFileIsDropped) {
    const QTemporaryDir folder;
    const auto state = playOnce({{FeedbackCue::click, QDir(folder.path()).filePath("gone.wav")}});
    EXPECT_EQ(state.played, 0);
    EXPECT_EQ(state.dropped, 1);
}

// Machines without an audio device (CI) drop the cue; others play it. Neither blocks.
TEST(NativeFeedbackAudioBackendTests, AShippedCueEndsPlayedOrDroppedWithoutWaiting) {
    const auto state = playOnce(NativeFeedbackAudioBackend::shippedLocations());
    EXPECT_EQ(state.played + state.dropped, 1);
}

} // namespace
