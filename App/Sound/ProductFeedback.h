#pragma once

#include "App/Shell/ActivationPolicy.h"
#include "VistrelKit/Sound/FeedbackPlaybackQueue.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <memory>

namespace vistrel {

class UserDefaults;

// The interface's sound cues: a soft click when a capture starts, a selection begins or an
// editor tool changes, a shutter when a capture completes or an image is saved, a louder click
// for a copy. Decides whether sound may play at all (the user's setting, the activation policy,
// the command line and the environment), lets each event through at most once per 0.16 s and
// hands the cue to the playback queue, which does every audio call off the main thread. One
// state per process, used on the main thread only.
class ProductFeedback {
public:
    enum class Event {
        captureEntered,
        selectionBegan,
        captureCompleted,
        copied,
        saved,
        selectedTool
    };

    static constexpr double throttleInterval = 0.16;

    // What the cues are decided and played with.
    struct Host {
        // Holds "feedbackSoundsEnabled".
        std::shared_ptr<UserDefaults> defaults;
        // Seconds since boot.
        std::function<double()> now;
        // Called on the playback queue's thread.
        FeedbackPlaybackQueue::BackendFactory makeBackend;

        // Over the user's settings: the uptime and the Qt Multimedia players over the shipped
        // sound files.
        static Host production(std::shared_ptr<UserDefaults> defaults);
    };

    ProductFeedback() = delete;

    // Starts over on `host`: no queue, no event seen, nothing counted. Without a call, the
    // production host over the user's settings file.
    static void install(Host host);

    // The user's setting, read anew each time: on unless "feedbackSoundsEnabled" is false.
    static bool isSoundEnabled();
    // Whether the process may make a sound at all: not under the prohibited activation policy,
    // nor with an argument that starts with "--self-test" or is "--design-review", "--sample"
    // or "--disable-feedback-sounds", nor when a test harness or VISTREL_DISABLE_SOUND=1 says
    // so in the environment.
    static bool permitsPlayback(ActivationPolicy::Kind policy, const QStringList& arguments,
                                const QProcessEnvironment& environment);

    // Creates the playback queue and has it load the sounds, when sound is on and permitted
    // and there is no queue yet.
    static void prepare();
    // No cue plays while `recordingMayBeActive` holds, asked at every event: a recording hears
    // what the desktop plays, our cues too. Until `install` starts over.
    static void silenceWhile(std::function<bool()> recordingMayBeActive);
    // Plays the event's cue when sound is on; never fails. (`emit` is a keyword of Qt's.)
    static void raise(Event event);

    // Events let through since the start.
    static int submittedRequestCount();
    // The queue once created, for the settings window to enable and disable; it lasts as long
    // as the application object.
    static FeedbackPlaybackQueue* playback();
};

} // namespace vistrel
