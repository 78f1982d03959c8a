#pragma once

#include "App/Recording/ClipCaptureTarget.h"
#include "VistrelKit/Capture/ClipRecordingOptions.h"

#include <functional>

namespace vistrel {

// What the shell needs of the clip recorder: its phase, and stopping it. Main thread only.
class ShellRecorder {
public:
    enum class Phase { idle, armed, starting, recording, finishing, blocked };

    virtual ~ShellRecorder() = default;

    virtual Phase phase() const = 0;
    // A blocked back end may still be capturing the screen.
    virtual bool captureMayBeActive() const = 0;
    // Arms a recording of `target`; the panel offers to start it.
    virtual void prepare(const ClipCaptureTarget& target, const ClipRecordingOptions& options) = 0;
    // Starts the armed recording.
    virtual void start() = 0;
    // Stops a running recording and keeps its file, clears an armed one, reports a blocked one.
    virtual void stop() = 0;
    // Un-minimises the recording panel and brings it to the front, when it shows one.
    virtual void bringPanelForward() = 0;

    // X11 records our own windows: while capture runs over the only place the panel has, the
    // panel is unmapped and the status menu offers pause and cancel beside its stop.
    virtual bool panelUnmapped() const { return false; }
    virtual bool isPaused() const { return false; }
    virtual void togglePause() {}
    // Discards the running recording.
    virtual void cancelRecording() {}

    // Neither idle nor blocked.
    bool isBusy() const { return phase() != Phase::idle && phase() != Phase::blocked; }

    // After every change of the phase; set by the delegate.
    std::function<void()> onStateChange;
};

} // namespace vistrel
