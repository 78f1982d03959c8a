#include "VistrelKit/Library/TrashMover.h"

#include <QFile>

#include <cerrno>

namespace vistrel {

Result<void, FileError> moveToSystemTrash(const QString& path) {
    errno = 0;
    if (!QFile::moveToTrash(path))
        return failure(FileError{FileFailure::moveFailed, path, errno});
    return {};
}

} // namespace vistrel
