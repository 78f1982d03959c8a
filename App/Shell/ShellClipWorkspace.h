#pragma once

#include "App/Shell/ShellRecorder.h"
#include "VistrelKit/Runtime/Task.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

class QWidget;

namespace vistrel {

// What the shell needs of the clip workspace: the one recorder, the open clip windows, the
// recovery of staged recordings at launch and the drain at quit. Main thread only.
class ShellClipWorkspace {
public:
    virtual ~ShellClipWorkspace() = default;

    struct OpenClip {
        QUuid id;
        QString title;
        QDateTime createdAt;
    };

    virtual ShellRecorder& recorder() = 0;
    // An earlier recording session has not settled yet.
    virtual bool hasUnresolvedSession() const = 0;

    // Open clip windows, oldest first.
    virtual std::vector<OpenClip> openClips() const = 0;
    // The clip window `window` is, when it is one whose controller still exists.
    virtual bool isClipWindow(QWidget* window) const = 0;
    // Saves the clip of `window` to its remembered folder, or asks where.
    virtual void save(QWidget* window, bool choosingDestination) = 0;
    // Closes the clip of `window`; the window refuses while a sheet or a trim is open.
    virtual void requestClose(QWidget* window) = 0;
    // Brings the open clip window of `id` forward; false when there is none.
    virtual bool show(const QUuid& id) = 0;

    // Recovers what a killed run left in the staging folder, in the background; at launch,
    // before the recorder is wired.
    virtual void recoverStaging() = 0;
    // The quit: stops taking work, settles the recorder and writes every open clip; throws a
    // WorkspaceError when a clip's last write failed.
    virtual Task<void> prepareToTerminate() = 0;
    // The quit's final write pass, again and again until stable: false while a clip window
    // needs the user; throws a WorkspaceError when a write fails.
    virtual Task<bool> checkpointOpenClips() = 0;
    // After a cancelled quit.
    virtual void resume() = 0;

    // Set by the delegate: an error to show, the message of a failed output or recording, and
    // a change of the clip library.
    std::function<void(const QString&)> onError;
    std::function<void(const QString&)> onOutputFailure;
    std::function<void()> changed;
};

} // namespace vistrel
