#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <functional>

namespace vistrel {

// A folder built whole beside its destination and put there in one step. It is built inside a
// hidden staging folder (mkdtemp, 0700) in the destination's parent, so that publishing is a
// rename on one volume; the staging folder and what is left in it go with the object, except
// when a replaced item could not be moved out of it again: the user's previous work is never
// removed.
class StagedFolder {
public:
    // The renames publishing takes, replaceable so that tests can fail one of them.
    struct Renames {
        std::function<Result<void, FileError>(const QString&, const QString&)> moveWithoutReplacing;
        std::function<Result<void, FileError>(const QString&, const QString&)> exchange;
        static Renames system();
    };

    // Makes the staging folder in the parent of `destination`, and `builtName` in it.
    static Result<StagedFolder, FileError>
    make(const QString& destination, const QString& builtName, Renames renames = Renames::system());
    StagedFolder(StagedFolder&& other) noexcept;
    StagedFolder& operator=(StagedFolder&&) = delete;
    StagedFolder(const StagedFolder&) = delete;
    ~StagedFolder();

    // The folder being built.
    const QString& path() const { return m_builtPath; }
    const QString& destination() const { return m_destination; }

    // Writes every file and folder under the built folder to disk, so that the published names
    // survive a power loss with their content.
    Result<void, FileError> flush() const;

    // Moves the built folder to the destination, which must be free: anything there, an empty
    // folder or a link included, fails the move with EEXIST and stays as it was.
    Result<void, FileError> publish();

    // Swaps the built folder with the item at the destination, then moves that item to
    // `backup`, which must be free. When the move fails the two are swapped back, so the
    // destination holds its old item again, and the move's error is returned.
    Result<void, FileError> replace(const QString& backup);

private:
    StagedFolder(FolderHandle parent, QString stagingName, QString builtPath, QString destination,
                 Renames renames);
    void flushParent() const;

    FolderHandle m_parent;
    QString m_stagingName;
    QString m_builtPath;
    QString m_destination;
    Renames m_renames;
    // Set when a replaced item still lies in the staging folder, or the object was moved from.
    bool m_keep = false;
};

} // namespace vistrel
