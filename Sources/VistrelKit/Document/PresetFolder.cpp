#include "VistrelKit/Document/PresetFolder.h"

#include "VistrelKit/Foundation/FileIO.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace vistrel {

namespace {

// What is at a path: the item itself, not a link's target.
std::optional<struct stat> itemAt(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace

Result<void, PresetFolder::Failure> PresetFolder::prepare(const QString& root) {
    if (!itemAt(root) && !QDir().mkpath(root))
        return failure(FileError{FileFailure::writeFailed, root, errno});
    const std::optional<struct stat> item = itemAt(root);
    if (!item)
        return failure(FileError{FileFailure::cannotOpen, root, errno});
    if (!S_ISDIR(item->st_mode))
        return failure(DocumentFailure::invalid);
    return {};
}

Result<std::optional<QByteArray>, PresetFolder::Failure>
PresetFolder::readIndex(const QString& path, qint64 maximumBytes) {
    const std::optional<struct stat> item = itemAt(path);
    if (!item) {
        if (errno == ENOENT)
            return std::optional<QByteArray>();
        return failure(FileError{FileFailure::cannotOpen, path, errno});
    }
    if (!S_ISREG(item->st_mode) || item->st_size > maximumBytes)
        return failure(DocumentFailure::invalid);
    auto bytes = FileIO::readBounded(path, maximumBytes);
    if (!bytes) {
        // Replaced by a link, or grown past the limit, since it was examined.
        const FileFailure reason = bytes.error().failure;
        if (reason == FileFailure::unexpectedSize || reason == FileFailure::changedWhileReading ||
            reason == FileFailure::notRegularFile)
            return failure(DocumentFailure::invalid);
        return failure(bytes.error());
    }
    return std::optional<QByteArray>(*std::move(bytes));
}

} // namespace vistrel
