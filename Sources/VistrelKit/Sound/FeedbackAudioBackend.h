#pragma once

#include "VistrelKit/Sound/FeedbackCue.h"

namespace vistrel {

// One cue asked for.
struct FeedbackPlaybackRequest {
    FeedbackCue cue = FeedbackCue::click;
    // Seconds on the playback queue's clock.
    double requestedAt = 0;
    // 0 to 1.
    float volume = 1;
    // The larger wins.
    int priority = 0;
};

// What plays the cues. The playback queue calls it from its own thread only, one call at a
// time, never from the main thread.
class FeedbackAudioBackend {
public:
    virtual ~FeedbackAudioBackend() = default;

    // Loads what can be loaded without touching the audio hardware.
    virtual void preload() = 0;
    // Makes the cue ready to play; false when it cannot be played.
    virtual bool prepare(FeedbackCue cue) = 0;
    // Whether the sound started last is still playing.
    virtual bool isPlaying() const = 0;
    // Starts the request's cue at its volume; false when it did not start.
    virtual bool play(const FeedbackPlaybackRequest& request) = 0;
    virtual void stop() = 0;
};

} // namespace vistrel
