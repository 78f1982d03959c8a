#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vistrel::FileIO {

enum class SymbolicLink { refused, followed };

// Reads a whole regular file whose size, checked before anything is read, is at most
// `maximumBytes`. The open never blocks, so a named pipe is refused at once instead of waiting
// for a writer. Reads go in chunks of at most 1 MiB with a cancellation check before each; a
// file that grows while it is read is refused. Throws CancellationError when cancelled.
Result<QByteArray, FileError> readBounded(const QString& path, qint64 maximumBytes,
                                          SymbolicLink link = SymbolicLink::refused);

// The same read for a file that must be exactly `byteCount` bytes long; links are refused.
Result<QByteArray, FileError> readExactly(const QString& path, qint64 byteCount);

// A fresh name for a temporary file of ours, ".vistrel-" with ten random letters or digits and
// ".tmp"; what a write killed midway leaves behind carries such a name.
QString temporaryName();
bool isTemporaryName(const QString& name);

// Replaces the file whole or not at all: the bytes go to a temporary file in the same folder,
// which is flushed to disk and then renamed over the target; the folder is flushed last. A
// reader sees the old file or the new one, never a part. The folder must exist. A symbolic link
// at the path is written through: the file it names is replaced and the link kept. The
// replaced file's permissions are kept (a 0600 file stays private).
Result<void, FileError> writeAtomically(const QString& path, QByteArrayView bytes);

// Writes a new file and fails when anything exists at the path, a link included; not atomic
// and not flushed.
Result<void, FileError> writeNew(const QString& path, QByteArrayView bytes);

// Renames a file or folder and fails, with EEXIST, when anything exists at the target: a plain
// rename would silently replace a file or an empty folder there. On file systems without such
// a rename (NFS, 9p, FUSE) a file is moved by a hard link and an unlink; a folder cannot be, and
// fails with folderMoveUnsupported.
Result<void, FileError> moveWithoutReplacing(const QString& source, const QString& target);

// Swaps the two items, files or folders, in one step: each name then holds what the other held.
// Both must exist; file systems without the swap fail with EINVAL.
Result<void, FileError> exchange(const QString& first, const QString& second);

// Renames over whatever file is at the target, in one step: a reader sees the old file or the
// new one.
Result<void, FileError> moveReplacing(const QString& source, const QString& target);

// Copies a regular file's bytes into a new file readable by this user alone (0600) and flushes
// it; a link at the source is refused, and anything at the target fails the copy. The kernel copies
// (copy_file_range) in chunks of 64 MiB, with a cancellation check before each; throws
// CancellationError. A partial copy is left for the caller to remove.
Result<void, FileError> copyNew(const QString& source, const QString& target);

// Flushes a written file's blocks to disk, so that a name given to it later survives a power
// loss with its content.
Result<void, FileError> flushFile(const QString& path);

// Flushes a folder's entries to disk, which makes a rename inside it durable. Best effort: by
// then the content is in place, so a folder that cannot be flushed is no failure.
void flushFolder(const QString& folder);

// Removes one file or link (never a folder).
Result<void, FileError> removeFile(const QString& path);

// Removes one file or link when it can, for clean-up on paths that have already failed.
void removeBestEffort(const QString& path);

} // namespace vistrel::FileIO
