#include "VistrelKit/Clips/ClipExportCache.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Sha256.h"
#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vistrel {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

struct Entry {
    QString path;
    std::optional<timespec> modified;
};

bool isOlder(const Entry& a, const Entry& b) {
    // An entry whose date cannot be read counts as the oldest possible.
    if (!a.modified || !b.modified)
        return !a.modified && b.modified;
    if (a.modified->tv_sec != b.modified->tv_sec)
        return a.modified->tv_sec < b.modified->tv_sec;
    return a.modified->tv_nsec < b.modified->tv_nsec;
}

} // namespace

ClipExportCache::ClipExportCache(QString folder, CopyFile copy)
    : m_folder(std::move(folder))
    , m_copy(std::move(copy)) {
}

QString ClipExportCache::defaultFolder() {
    static const QString name = QStringLiteral("Vistrel-ClipExports-") +
                                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString parent =
        !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath();
    return parent + QLatin1Char('/') + name;
}

QString ClipExportCache::entryName(const ClipDocument& document, const ClipExportOptions& options) {
    const ClipRange& range = document.range;
    const QString key = QStringLiteral("v2|%1|%2|%3/%4|%5/%6|%7|%8")
                            .arg(document.sourceDigest)
                            .arg(document.revision)
                            .arg(range.start.value)
                            .arg(range.start.timescale)
                            .arg(range.end.value)
                            .arg(range.end.timescale)
                            .arg(QLatin1String(rawValue(options.format).data(),
                                               qsizetype(rawValue(options.format).size())))
                            .arg(options.gifLongEdge);
    return Sha256::hexOf(key.toUtf8());
}

Result<void, FileError> ClipExportCache::copyPrivately(const QString& from, const QString& to) {
    return FileIO::copyNew(from, to);
}

std::optional<QString> ClipExportCache::entry(const QString& name) const {
    if (!isOwnFolder())
        return std::nullopt;
    const QString path = m_folder + QLatin1Char('/') + name;
    struct stat status {};
    if (::lstat(native(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // A hit counts as the newest entry; a date that cannot be set changes nothing else.
    ::utimensat(AT_FDCWD, native(path).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
    return path;
}

Result<void, FileError> ClipExportCache::store(const QString& exported, const QString& name) const {
    VISTREL_TRY(const std::int64_t bytes, LibraryFiles::bytesAt(exported));
    if (bytes > budgetBytes)
        return {};
    if (auto folder = ensureFolder(); !folder)
        return folder;
    if (auto evicted = evict(bytes); !evicted)
        return evicted;
    const QString path = m_folder + QLatin1Char('/') + name;
    const QString partial = m_folder + QStringLiteral("/.partial-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (auto copied = m_copy(exported, partial); !copied) {
        FileIO::removeBestEffort(partial);
        return copied;
    }
    auto moved = FileIO::moveWithoutReplacing(partial, path);
    FileIO::removeBestEffort(partial);
    return moved;
}

void ClipExportCache::clear() const {
    if (isOwnFolder())
        QDir(m_folder).removeRecursively();
}

Result<void, FileError> ClipExportCache::ensureFolder() const {
    if (::mkdir(native(m_folder).constData(), 0700) != 0 && errno != EEXIST)
        return failure(FileError::current(FileFailure::writeFailed, m_folder));
    if (!isOwnFolder())
        return failure(FileError::current(FileFailure::writeFailed, m_folder, EPERM));
    return {};
}

// Someone else may have made the name first, in a shared temporary folder: a link, a file, or
// a folder of theirs.
bool ClipExportCache::isOwnFolder() const {
    struct stat status {};
    return ::lstat(native(m_folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 0077) == 0;
}

Result<void, FileError> ClipExportCache::evict(std::int64_t incomingBytes) const {
    VISTREL_TRY(std::int64_t total, LibraryFiles::bytesAt(m_folder));
    if (total + incomingBytes <= budgetBytes)
        return {};
    VISTREL_TRY(const QStringList names, LibraryFiles::entries(m_folder));
    std::vector<Entry> entries;
    for (const QString& name : names) {
        Entry entry{m_folder + QLatin1Char('/') + name, std::nullopt};
        struct stat status {};
        if (::lstat(native(entry.path).constData(), &status) == 0)
            entry.modified = status.st_mtim;
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), isOlder);
    for (const Entry& entry : entries) {
        if (total + incomingBytes <= budgetBytes)
            break;
        VISTREL_TRY(const std::int64_t bytes, LibraryFiles::bytesAt(entry.path));
        if (auto removed = FileIO::removeFile(entry.path); !removed)
            return removed;
        total -= bytes;
    }
    return {};
}

} // namespace vistrel
