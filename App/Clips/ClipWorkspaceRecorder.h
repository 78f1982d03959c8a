#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace vistrel {

// What the clip workspace needs of the screen recorder: the outcome callbacks it installs, the
// quit, and the staging files a recording still writes. Main thread only.
class ClipWorkspaceRecorder {
public:
    // The finished staging file, whether the recording was interrupted, and the centre of what
    // was recorded (screen points, y up). What it throws tells the recorder that the hand-off
    // failed, and the recorder then decides what becomes of the file.
    using Handoff =
        std::function<Task<void>(QString stagingPath, bool interrupted, Point captureCenter)>;

    struct Callbacks {
        // The first frame was written; and a recording ended without a file.
        std::function<void()> onStart;
        std::function<void()> onCancel;
        std::function<void(std::exception_ptr)> onError;
        Handoff onRecording;
    };

    virtual ~ClipWorkspaceRecorder() = default;

    virtual void setCallbacks(Callbacks callbacks) = 0;
    // Clears an armed recording or stops a running one keeping its file, and returns once the
    // recording has settled.
    virtual Task<void> prepareToTerminate() = 0;
    // The output problem of the last recording that is still unresolved; null when none.
    virtual std::exception_ptr terminationIssue() const = 0;
    // The staging files of the current recording and of an earlier one that has not settled:
    // still written, or still to be handed off.
    virtual std::vector<QString> stagingFilesInUse() const = 0;
};

} // namespace vistrel
