#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vistrel {

// What the shell needs of project packages: opening one as a stored shot. Main thread only.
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
};

} // namespace vistrel
