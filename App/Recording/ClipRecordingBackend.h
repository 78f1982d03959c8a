#pragma once

#include "VistrelKit/Runtime/Task.h"

#include <QString>

#include <exception>
#include <functional>

namespace vistrel {

// What a recording session drives: the capture stream and the writer of one staging file.
// Main thread; the callbacks are called there too. Failures are thrown.
class ClipRecordingBackend {
public:
    virtual ~ClipRecordingBackend() = default;

    // The staging file written; the markers lie beside it.
    virtual QString sourcePath() const = 0;
    // A capture stream or a writer is held for this recording.
    virtual bool hasResources() const = 0;
    // The system capture may still run: its stop is not confirmed.
    virtual bool captureMayBeActive() const = 0;
    virtual bool startInFlight() const = 0;
    // The output file is closed (finished or cancelled).
    virtual bool fileClosed() const = 0;

    std::function<void()> onFirstFrame;
    std::function<void(std::exception_ptr)> onFailure;

    // May wait for the user's answer to a permission prompt.
    virtual Task<void> authorize() = 0;
    // Checks the target against fresh content (ClipRecordingTargetUnavailable) and builds
    // stream and writer.
    virtual Task<void> prepare() = 0;
    virtual Task<void> start() = 0;
    virtual Task<void> stop() = 0;
    // `stoppedAt` in seconds of the system uptime, the clock the frames are stamped with.
    virtual Task<void> finish(double stoppedAt) = 0;
    virtual Task<void> validate() = 0;
    // For a discard; never fails.
    virtual Task<void> cancelWriter() = 0;
    // Everything the backend does from now on is void.
    virtual void invalidate() = 0;
    virtual void setPaused(bool paused) = 0;
    // Reports a pending writer failure through onFailure.
    virtual void pollFailure() = 0;
    // The target still exists and can be shared.
    virtual Task<bool> targetAvailable() = 0;
    // Drops stream, writer and outputs; nothing while capture may run or the file is open.
    virtual void releaseClosedResources() = 0;
};

} // namespace vistrel
