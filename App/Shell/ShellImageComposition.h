#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

#include <functional>
#include <vector>

namespace vistrel {

// What the shell needs of the composition window, which combines several images into one
// document. Main thread only.
class ShellImageComposition {
public:
    virtual ~ShellImageComposition() = default;

    virtual void show(bool presentUI) = 0;
    // Asks the user for image files to combine.
    virtual void chooseFiles() = 0;
    virtual void loadSnapshots(std::vector<RenderSnapshot> snapshots, bool presentUI) = 0;
    // Quitting: drops the work in flight and hides the window; a hand-off already handing its
    // document to `onComplete` is left to finish, and the wait returns once it has.
    virtual void cancel() = 0;
    virtual Task<void> waitUntilIdle() = 0;

    // Opens the finished composition as a stored shot; throws when it cannot.
    std::function<Task<void>(RenderSnapshot snapshot)> onComplete;
    std::function<void(const QString& message)> onError;
};

} // namespace vistrel
