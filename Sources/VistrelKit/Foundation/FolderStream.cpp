#include "VistrelKit/Foundation/FolderStream.h"

#include <QFile>

#include <cerrno>

namespace vistrel {

Result<QStringList, FileError> entryNames(DIR& folder, const QString& path) {
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(&folder)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
        errno = 0;
    }
    if (errno != 0)
        return failure(FileError{FileFailure::readFailed, path, errno});
    return names;
}

} // namespace vistrel
