#pragma once

#include "App/Shell/ShellRecorder.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <vector>

class QWidget;

namespace vistrel {

// What the shell needs of the clip workspace: the one recorder and the open clip windows.
// Main thread only.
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
};

} // namespace vistrel
