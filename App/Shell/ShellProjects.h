#pragma once

#include "VistrelKit/Runtime/Task.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace vistrel {

// What the shell needs of project packages: opening one as a stored shot, and the quit's say over
// the package work of every shot. Main thread only.
class ShellProjects {
public:
    // The new document's id, or the error's text; none of either when the import was cancelled.
    struct Outcome {
        std::optional<QUuid> documentID;
        std::optional<QString> error;
    };

    virtual ~ShellProjects() = default;

    // Imports `path`; `mayPresent` is asked before the shot's window opens. False when the
    // import is refused (no more work accepted, or 16 imports waiting or running).
    virtual bool open(const QString& path, std::function<bool()> mayPresent,
                      std::function<void(Outcome)> completion) = 0;

    // Quitting: no more requests, imports cancelled; then the wait for what was accepted, with
    // the messages of saves that failed meanwhile; after a cancelled quit, requests again.
    virtual void retire() {}
    virtual Task<QStringList> prepareToTerminate() { co_return QStringList(); }
    virtual void resume() {}
};

} // namespace vistrel
