#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace vistrel {

class Descriptor;

// A folder held open by its descriptor. Its entries are opened, written, renamed and removed
// relative to that descriptor and never through a symbolic link: a link at an entry's name is
// refused when read or opened as a folder, and replaced (never written through) when a file is
// written there, so nothing outside the folder is touched whatever links lie inside it.
// Copies share the descriptor.
class FolderHandle {
public:
    // The folder at `path`; a link in its own place is refused, links among its parents are
    // followed.
    static Result<FolderHandle, FileError> open(const QString& path);
    // The same, creating the folder and missing parents with `mode` first.
    static Result<FolderHandle, FileError> create(const QString& path, mode_t mode = 0700);

    const QString& path() const { return m_path; }
    QString pathOf(const QString& name) const;

    Result<FolderHandle, FileError> child(const QString& name) const;
    // Creates the child folder with `mode` when nothing is there, then opens it.
    Result<FolderHandle, FileError> makeChild(const QString& name, mode_t mode = 0700) const;

    // What lies at the name, a link not followed; none when nothing does.
    Result<std::optional<struct stat>, FileError> status(const QString& name) const;
    // Whether anything, a link included, is at the name.
    bool contains(const QString& name) const;
    // The names of the direct entries, hidden ones included, in the file system's order.
    Result<QStringList, FileError> entries() const;

    // A whole regular file of at most `maximumBytes` (of exactly `byteCount`), opened without
    // blocking, so that a named pipe is refused at once.
    Result<QByteArray, FileError> read(const QString& name, qint64 maximumBytes) const;
    Result<QByteArray, FileError> readExactly(const QString& name, qint64 byteCount) const;

    // Replaces the entry whole or not at all, through a flushed temporary file renamed into
    // place; the replaced file's permissions are kept.
    Result<void, FileError> writeAtomically(const QString& name, QByteArrayView bytes) const;
    // Writes a new file, flushed, and fails when anything is at the name.
    Result<void, FileError> writeNew(const QString& name, QByteArrayView bytes) const;

    // Renames an entry within or across held folders; the first refuses to replace anything
    // at the target (EEXIST), the second replaces a file there in one step.
    Result<void, FileError> moveWithoutReplacing(const QString& name, const FolderHandle& target,
                                                 const QString& targetName) const;
    Result<void, FileError> moveReplacing(const QString& name, const FolderHandle& target,
                                          const QString& targetName) const;

    // Gives the entry a second name in the folder, which must be free; a link at the name is
    // linked itself, never followed.
    Result<void, FileError> linkAs(const QString& name, const QString& linkName) const;

    // Removes a file or link (never a folder).
    Result<void, FileError> remove(const QString& name) const;
    // Removes a folder and everything in it; links inside are removed, never followed.
    Result<void, FileError> removeTree(const QString& name) const;
    // When an entry was last changed, from its status.
    static QDateTime modifiedAt(const struct stat& status);
    // Removes the entries that `matches` names and that were last changed before `before`,
    // files and folders alike; returns how many went.
    int removeOlderThan(const QDateTime& before,
                        const std::function<bool(const QString&)>& matches) const;

    // Flushes the folder's entries, which makes a rename inside it durable; best effort.
    void flush() const;

private:
    FolderHandle(std::shared_ptr<const Descriptor> descriptor, QString path);
    int fd() const;

    std::shared_ptr<const Descriptor> m_descriptor;
    QString m_path;
};

} // namespace vistrel
