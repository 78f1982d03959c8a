#pragma once

// Turns the interface's sound cues on for a test, over a fake backend and a clock set by hand.

#include "App/Sound/ProductFeedback.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Sound/FakeFeedbackAudioBackend.h"

#include <atomic>
#include <memory>

namespace vistrel::testing {

class FeedbackRecording {
public:
    FeedbackRecording() {
        qunsetenv("VISTREL_DISABLE_SOUND");
        ProductFeedback::install(
            {defaults, [now = now] { return now->load(); },
             [record = record] { return std::make_unique<FakeFeedbackAudioBackend>(record); }});
    }
    ~FeedbackRecording() {
        qputenv("VISTREL_DISABLE_SOUND", "1");
        ProductFeedback::install({UserDefaults::inMemory(), &FeedbackPlaybackQueue::uptime, {}});
    }

    void advance(double seconds) { *now = now->load() + seconds; }

    // Waits until the queue has done what it was given, before the clock moves on.
    void settle() const {
        if (FeedbackPlaybackQueue* queue = ProductFeedback::playback())
            runUntilComplete(queue->flush());
    }

    std::vector<FeedbackPlaybackRequest> played() const {
        settle();
        return record->played();
    }

    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::shared_ptr<FakeFeedbackAudioBackend::Record> record =
        std::make_shared<FakeFeedbackAudioBackend::Record>();
    // Far from zero, as the uptime is.
    std::shared_ptr<std::atomic<double>> now = std::make_shared<std::atomic<double>>(1000);
};

} // namespace vistrel::testing
