#pragma once

#include <QString>

#include <cerrno>

namespace vistrel {

// Which step of a file operation refused or failed.
enum class FileFailure {
    cannotOpen,            // missing, a symbolic link where none is followed, no permission
    notRegularFile,        // a folder, a pipe, a device or a socket
    unexpectedSize,        // larger than allowed, or not the expected length
    readFailed,            // a read error, or the file ended early
    changedWhileReading,   // the file grew after its size was checked
    writeFailed,           // creating, writing, flushing or replacing the file
    moveFailed,            // among others: the target exists
    folderMoveUnsupported, // the file system cannot move a folder without risk of replacing one
    removeFailed,
};

// A failed file operation: the step, the path and the system's error number (0 when the
// refusal is ours rather than the system's).
struct FileError {
    FileFailure failure = FileFailure::cannotOpen;
    QString path;
    int code = 0;

    // English text for logs and diagnostics, for instance
    // "Could not open /a/b: No such file or directory".
    QString message() const;

    bool operator==(const FileError&) const = default;

    // The failure of the call that just set errno.
    static FileError current(FileFailure failure, const QString& path, int code = errno) {
        return FileError{failure, path, code};
    }
};

} // namespace vistrel
