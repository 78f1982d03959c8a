#include "VistrelKit/Library/LibraryFiles.h"

#include "VistrelKit/Foundation/FolderStream.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace vistrel::LibraryFiles {

namespace {

enum class LinkRule { countItsOwnSize, countZero };

Result<std::int64_t, FileError> measured(const QString& path, LinkRule links) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return failure(FileError{FileFailure::cannotOpen, path, errno});
    if (S_ISLNK(status.st_mode))
        return links == LinkRule::countZero ? std::int64_t(0) : std::int64_t(status.st_size);
    if (!S_ISDIR(status.st_mode))
        return std::int64_t(status.st_size);
    VISTREL_TRY(const QStringList names, entries(path));
    std::int64_t total = 0;
    for (const QString& name : names) {
        const QString child = path + QLatin1Char('/') + name;
        // Maintenance counts an entry gone meanwhile as nothing, as it does the folder itself.
        if (links == LinkRule::countZero && !isOccupied(child))
            continue;
        VISTREL_TRY(const std::int64_t bytes, measured(child, links));
        total += bytes;
    }
    return total;
}

} // namespace

Result<void, FileError> createPrivateFolder(const QString& path) {
    QString built;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (index > 0)
            built += QLatin1Char('/');
        built += parts[index];
        if (parts[index].isEmpty())
            continue;
        const QByteArray native = QFile::encodeName(built);
        if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST)
            continue;
        return failure(FileError{FileFailure::writeFailed, built, errno});
    }
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return failure(FileError{FileFailure::notRegularFile, path, errno});
    return {};
}

Result<QStringList, FileError> entries(const QString& folder) {
    const FolderStream handle(::opendir(QFile::encodeName(folder)));
    if (!handle)
        return failure(FileError{FileFailure::cannotOpen, folder, errno});
    return entryNames(*handle, folder);
}

Result<std::int64_t, FileError> itemBytes(const QString& path) {
    return measured(path, LinkRule::countItsOwnSize);
}

Result<std::int64_t, FileError> bytesAt(const QString& path) {
    // A link to nothing counts as nothing, like any link.
    if (!isOccupied(path))
        return std::int64_t(0);
    return measured(path, LinkRule::countZero);
}

bool isOccupied(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace vistrel::LibraryFiles
