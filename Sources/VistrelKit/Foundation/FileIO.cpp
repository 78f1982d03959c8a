#include "VistrelKit/Foundation/FileIO.h"

#include "VistrelKit/Foundation/Descriptor.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::FileIO {

namespace {

Descriptor openPath(const QString& path, int flags, mode_t mode = 0) {
    return Descriptor(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode));
}

Result<QByteArray, FileError> readSized(const QString& path, qint64 minimumBytes,
                                        qint64 maximumBytes, SymbolicLink link) {
    const int noFollow = link == SymbolicLink::refused ? O_NOFOLLOW : 0;
    const Descriptor file = openPath(path, O_RDONLY | O_NONBLOCK | noFollow);
    if (!file.isOpen())
        return failure(FileError::current(FileFailure::cannotOpen, path));
    return file.readWhole(path, minimumBytes, maximumBytes);
}

std::optional<struct stat> statusOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// The file a write to `path` is meant for: a symbolic link at the path is followed, link by
// link, to the file it names (which may not exist yet), so that the write replaces that file
// and the link stays. A loop ends at the system's limit of links and is left for the write to
// report.
QString writeTarget(const QString& path) {
    QString target = path;
    for (int hop = 0; hop < 40; ++hop) {
        const auto status = statusOf(target);
        if (!status || !S_ISLNK(status->st_mode))
            return target;
        char buffer[PATH_MAX];
        const ssize_t length =
            ::readlink(QFile::encodeName(target).constData(), buffer, sizeof buffer);
        if (length <= 0 || length == ssize_t(sizeof buffer))
            return target;
        const QString linked = QFile::decodeName(QByteArray(buffer, length));
        target = QFileInfo(linked).isAbsolute()
                     ? linked
                     : QFileInfo(target).path() + QLatin1Char('/') + linked;
    }
    return target;
}

QString temporarySibling(const QString& target) {
    return QFileInfo(target).path() + QLatin1Char('/') + temporaryName();
}

// A new temporary file beside the target, with the target's permissions when it exists (a
// private file stays private); the umask decides for a new one, as for any new file of the
// user's.
Result<std::pair<Descriptor, QString>, FileError> createTemporary(const QString& target,
                                                                  const QString& path) {
    std::optional<mode_t> mode;
    if (const auto status = statusOf(target); status && S_ISREG(status->st_mode))
        mode = status->st_mode & 07777;
    for (int attempt = 0;; ++attempt) {
        QString temporary = temporarySibling(target);
        Descriptor file = openPath(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (!file.isOpen()) {
            if (errno == EEXIST && attempt < 16)
                continue;
            return failure(FileError::current(FileFailure::writeFailed, path));
        }
        if (mode && ::fchmod(file.get(), *mode) != 0) {
            const FileError error = FileError::current(FileFailure::writeFailed, path);
            removeBestEffort(temporary);
            return failure(error);
        }
        return std::pair{std::move(file), std::move(temporary)};
    }
}

// Writes the whole file and flushes it to disk.
Result<void, FileError> writeFlushed(Descriptor& file, QByteArrayView bytes, const QString& path) {
    if (auto written = file.writeAll(bytes, path); !written)
        return written;
    return file.flushAndClose(path);
}

// Moves a file where the file system has no rename that refuses to replace: a hard link fails
// when anything is at the target, which gives the same guarantee.
Result<void, FileError> moveByLinking(const QString& source, const QString& target) {
    const auto status = statusOf(source);
    if (!status)
        return failure(FileError::current(FileFailure::moveFailed, target));
    if (S_ISDIR(status->st_mode))
        return failure(FileError::current(FileFailure::folderMoveUnsupported, target, 0));
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return failure(FileError::current(FileFailure::moveFailed, target));
    if (auto removed = removeFile(source); !removed) {
        removeBestEffort(target);
        return failure(FileError{FileFailure::moveFailed, target, removed.error().code});
    }
    return {};
}

} // namespace

QString temporaryName() {
    static constexpr char symbols[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QStringLiteral(".vistrel-");
    for (int index = 0; index < 10; ++index)
        name += QLatin1Char(symbols[QRandomGenerator::global()->bounded(int(sizeof symbols - 1))]);
    return name + QStringLiteral(".tmp");
}

bool isTemporaryName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\.vistrel-[a-z0-9]{10}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

Result<QByteArray, FileError> readBounded(const QString& path, qint64 maximumBytes,
                                          SymbolicLink link) {
    return readSized(path, 0, maximumBytes, link);
}

Result<QByteArray, FileError> readExactly(const QString& path, qint64 byteCount) {
    return readSized(path, byteCount, byteCount, SymbolicLink::refused);
}

Result<void, FileError> writeAtomically(const QString& path, QByteArrayView bytes) {
    const QString target = writeTarget(path);
    VISTREL_TRY(auto created, createTemporary(target, path));
    auto& [file, temporary] = created;
    if (auto written = writeFlushed(file, bytes, path); !written) {
        removeBestEffort(temporary);
        return written;
    }
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) !=
        0) {
        const FileError error = FileError::current(FileFailure::writeFailed, path);
        removeBestEffort(temporary);
        return failure(error);
    }
    flushFolder(QFileInfo(target).path());
    return {};
}

Result<void, FileError> writeNew(const QString& path, QByteArrayView bytes) {
    Descriptor file = openPath(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (!file.isOpen())
        return failure(FileError::current(FileFailure::writeFailed, path));
    if (auto written = file.writeAll(bytes, path); !written)
        return written;
    if (file.close() != 0)
        return failure(FileError::current(FileFailure::writeFailed, path));
    return {};
}

Result<void, FileError> moveWithoutReplacing(const QString& source, const QString& target) {
    if (::renameat2(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD,
                    QFile::encodeName(target).constData(), RENAME_NOREPLACE) == 0)
        return {};
    // NFS, 9p and many FUSE file systems do not know the flag.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
        return moveByLinking(source, target);
    return failure(FileError::current(FileFailure::moveFailed, target));
}

Result<void, FileError> exchange(const QString& first, const QString& second) {
    if (::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD,
                    QFile::encodeName(second).constData(), RENAME_EXCHANGE) != 0)
        return failure(FileError::current(FileFailure::moveFailed, second));
    return {};
}

Result<void, FileError> moveReplacing(const QString& source, const QString& target) {
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return failure(FileError::current(FileFailure::moveFailed, target));
    return {};
}

Result<void, FileError> copyNew(const QString& source, const QString& target) {
    constexpr std::size_t chunkBytes = std::size_t(64) << 20;
    const Descriptor from = openPath(source, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (!from.isOpen())
        return failure(FileError::current(FileFailure::cannotOpen, source));
    struct stat status {};
    if (::fstat(from.get(), &status) != 0)
        return failure(FileError::current(FileFailure::readFailed, source));
    if (!S_ISREG(status.st_mode))
        return failure(FileError{FileFailure::notRegularFile, source, 0});
    Descriptor to = openPath(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!to.isOpen())
        return failure(FileError::current(FileFailure::writeFailed, target));
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (true) {
        checkCancellation();
        ssize_t copied = -1;
        if (kernelCopy) {
            copied = ::copy_file_range(from.get(), nullptr, to.get(), nullptr, chunkBytes, 0);
            if (copied < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(1 << 20);
            copied = ::read(from.get(), buffer.data(), buffer.size());
            if (copied > 0) {
                if (auto written = to.writeAll(QByteArrayView(buffer.data(), copied), target);
                    !written)
                    return written;
            }
        }
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0)
            return failure(FileError::current(FileFailure::readFailed, source));
        if (copied == 0)
            break;
    }
    return to.flushAndClose(target);
}

Result<void, FileError> flushFile(const QString& path) {
    Descriptor file = openPath(path, O_RDONLY | O_NOFOLLOW);
    if (!file.isOpen() || ::fsync(file.get()) != 0)
        return failure(FileError::current(FileFailure::writeFailed, path));
    return {};
}

void flushFolder(const QString& folder) {
    Descriptor directory = openPath(folder, O_RDONLY | O_DIRECTORY);
    if (directory.isOpen())
        ::fsync(directory.get());
}

Result<void, FileError> removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return failure(FileError::current(FileFailure::removeFailed, path));
    return {};
}

void removeBestEffort(const QString& path) {
    (void)removeFile(path);
}

} // namespace vistrel::FileIO
