#pragma once

#include "VistrelKit/Clips/ClipRange.h"
#include "VistrelKit/Clips/ClipSession.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vistrel {

class ClipError;
class ClipWorkspace;

// What the clip workspace needs of one open clip window. The window holds its own lease on the
// clip's movie while the workspace has it registered. Main thread only.
class ClipController {
public:
    virtual ~ClipController() = default;

    virtual ClipSession& session() = 0;
    virtual ClipLease& lease() = 0;
    // The clip's window; none before it is built.
    virtual QWidget* window() const = 0;

    // Brings the window forward and activates the application.
    virtual void show() = 0;
    // Brings the controls up to date with the session's document.
    virtual void refresh() = 0;
    // Shows an error in the window's status line and tooltip.
    virtual void showError(const ClipError& error) = 0;
    // Saves to the remembered folder, or asks where first.
    virtual void save(bool choosingDestination) = 0;

    // The close flow: refused while the user still has something to settle in the window;
    // otherwise the window freezes and the workspace closes the clip.
    virtual bool isClosing() const = 0;
    virtual void requestClose() = 0;
    virtual std::optional<TaskHandle<void>> closingTask() const = 0;

    // Only the key clip window shows its toolbar and plays.
    virtual void setToolbarVisible(bool visible) = 0;
    virtual void pausePlayback() = 0;

    // What the quit's final write pass asks before it writes.
    virtual bool hasAttachedSheet() const = 0;
    virtual bool isTrimRowVisible() const = 0;
    // Commits a start or end field being typed in; throws what refuses the text.
    virtual void finishNumericInput() = 0;
    // The range the trim controls show; throws when their text is not a valid range.
    virtual ClipRange draftRange() const = 0;
};

// What a new clip window is built with: the clip, the window's own lease, its workspace, the
// screen point to open near (points, y up) and whether the preview starts visible.
struct ClipControllerRequest {
    ClipSnapshot snapshot;
    ClipLease lease;
    ClipWorkspace* workspace = nullptr;
    std::optional<Point> center;
    bool showPreview = true;
};

using ClipControllerFactory =
    std::function<std::unique_ptr<ClipController>(ClipControllerRequest request)>;

} // namespace vistrel
