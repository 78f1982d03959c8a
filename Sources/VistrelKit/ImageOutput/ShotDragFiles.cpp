#include "VistrelKit/ImageOutput/ShotDragFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

// Every drag-file write and purge of the process, one at a time.
std::mutex& sharedLock() {
    static std::mutex lock;
    return lock;
}

// A new file readable by this user alone, never through a link.
bool writePrivateFile(const QString& path, const QByteArray& bytes) {
    const int descriptor = open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const ssize_t written =
            ::write(descriptor, bytes.constData() + offset, bytes.size() - offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            close(descriptor);
            return false;
        }
        offset += written;
    }
    const bool synced = fsync(descriptor) == 0;
    return close(descriptor) == 0 && synced;
}

} // namespace

QString ShotDragFiles::defaultRoot() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime + QStringLiteral("/Vistrel-ShotDrags");
    }
    return QDir::tempPath() + QStringLiteral("/Vistrel-ShotDrags-") + QString::number(getuid());
}

ShotDragFiles::ShotDragFiles(QString root)
    : m_root(std::move(root)) {
}

Result<void, FileError> ShotDragFiles::ensurePrivateRoot() const {
    const QByteArray path = QFile::encodeName(m_root);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return failure(FileError::current(FileFailure::writeFailed, m_root));
    }
    // Someone else may have made the name first: a link, a file, or a folder of theirs.
    struct stat status {};
    if (lstat(path.constData(), &status) != 0) {
        return failure(FileError::current(FileFailure::writeFailed, m_root));
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
        return failure(FileError::current(FileFailure::writeFailed, m_root, EPERM));
    }
    if ((status.st_mode & 0077) != 0 && chmod(path.constData(), 0700) != 0) {
        return failure(FileError::current(FileFailure::writeFailed, m_root));
    }
    return {};
}

Result<QString, FileError> ShotDragFiles::makeFolder(const QDateTime& now) {
    const std::lock_guard guard(sharedLock());
    if (auto purged = purgeLocked(now); !purged) {
        return failure(purged.error());
    }
    if (auto root = ensurePrivateRoot(); !root) {
        return failure(root.error());
    }
    const QString folder = m_root + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
        return failure(FileError::current(FileFailure::writeFailed, folder));
    }
    return folder;
}

Result<ShotDragItem, FileError> ShotDragFiles::write(const QString& fileName, const QByteArray& png,
                                                     const QDateTime& now) {
    VISTREL_TRY(const QString folder, makeFolder(now));
    const QString path = folder + u'/' + fileName;
    if (!writePrivateFile(path, png)) {
        const FileError error = FileError::current(FileFailure::writeFailed, path);
        QDir(folder).removeRecursively();
        return failure(error);
    }
    return ShotDragItem{QUrl::fromLocalFile(path), png};
}

Result<void, FileError> ShotDragFiles::purge(const QDateTime& now) {
    const std::lock_guard guard(sharedLock());
    return purgeLocked(now);
}

Result<void, FileError> ShotDragFiles::purgeLocked(const QDateTime& now) {
    struct stat rootStatus {};
    if (lstat(QFile::encodeName(m_root).constData(), &rootStatus) != 0) {
        return {};
    }
    if (!S_ISDIR(rootStatus.st_mode) || rootStatus.st_uid != getuid()) {
        return failure(FileError::current(FileFailure::cannotOpen, m_root, EPERM));
    }
    const QDir root(m_root);
    const QStringList names =
        root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (QUuid::fromString(name).isNull()) {
            continue;
        }
        const QString path = root.filePath(name);
        struct stat status {};
        if (lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            continue;
        }
        const QDateTime modified = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec)
                                       .addMSecs(status.st_mtim.tv_nsec / 1'000'000);
        if (modified.msecsTo(now) <= lifetimeSeconds * 1000) {
            continue;
        }
        if (!QDir(path).removeRecursively()) {
            return failure(FileError::current(FileFailure::removeFailed, path));
        }
    }
    return {};
}

} // namespace vistrel
