#include "VistrelKit/Foundation/FolderHandle.h"

#include "VistrelKit/Foundation/Descriptor.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/FolderStream.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QByteArray native(const QString& name) {
    return QFile::encodeName(name);
}

} // namespace

FolderHandle::FolderHandle(std::shared_ptr<const Descriptor> descriptor, QString path)
    : m_descriptor(std::move(descriptor))
    , m_path(std::move(path)) {
}

int FolderHandle::fd() const {
    return m_descriptor->get();
}

Result<FolderHandle, FileError> FolderHandle::open(const QString& path) {
    auto descriptor = std::make_shared<Descriptor>(::open(native(path).constData(), folderFlags));
    if (!descriptor->isOpen())
        return failure(FileError{FileFailure::cannotOpen, path, errno});
    return FolderHandle(std::move(descriptor), path);
}

Result<FolderHandle, FileError> FolderHandle::create(const QString& path, mode_t mode) {
    QString built;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (index > 0)
            built += QLatin1Char('/');
        built += parts[index];
        if (parts[index].isEmpty())
            continue;
        if (::mkdir(native(built).constData(), mode) != 0 && errno != EEXIST)
            return failure(FileError{FileFailure::writeFailed, built, errno});
    }
    return open(path);
}

QString FolderHandle::pathOf(const QString& name) const {
    return m_path + QLatin1Char('/') + name;
}

Result<FolderHandle, FileError> FolderHandle::child(const QString& name) const {
    auto descriptor =
        std::make_shared<Descriptor>(::openat(fd(), native(name).constData(), folderFlags));
    if (!descriptor->isOpen())
        return failure(FileError{FileFailure::cannotOpen, pathOf(name), errno});
    return FolderHandle(std::move(descriptor), pathOf(name));
}

Result<FolderHandle, FileError> FolderHandle::makeChild(const QString& name, mode_t mode) const {
    if (::mkdirat(fd(), native(name).constData(), mode) != 0 && errno != EEXIST)
        return failure(FileError{FileFailure::writeFailed, pathOf(name), errno});
    return child(name);
}

Result<std::optional<struct stat>, FileError> FolderHandle::status(const QString& name) const {
    struct stat status {};
    if (::fstatat(fd(), native(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return std::optional(status);
    if (errno == ENOENT)
        return std::optional<struct stat>();
    return failure(FileError{FileFailure::cannotOpen, pathOf(name), errno});
}

bool FolderHandle::contains(const QString& name) const {
    struct stat status {};
    return ::fstatat(fd(), native(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

Result<QStringList, FileError> FolderHandle::entries() const {
    // A descriptor of its own, so that reading the entries moves no shared offset.
    const int own = ::openat(fd(), ".", folderFlags);
    const FolderStream folder(own >= 0 ? ::fdopendir(own) : nullptr);
    if (!folder) {
        const int code = errno;
        if (own >= 0)
            ::close(own);
        return failure(FileError{FileFailure::cannotOpen, m_path, code});
    }
    return entryNames(*folder, m_path);
}

Result<QByteArray, FileError> FolderHandle::read(const QString& name, qint64 maximumBytes) const {
    const Descriptor file(
        ::openat(fd(), native(name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen())
        return failure(FileError{FileFailure::cannotOpen, pathOf(name), errno});
    return file.readWhole(pathOf(name), 0, maximumBytes);
}

Result<QByteArray, FileError> FolderHandle::readExactly(const QString& name,
                                                        qint64 byteCount) const {
    const Descriptor file(
        ::openat(fd(), native(name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen())
        return failure(FileError{FileFailure::cannotOpen, pathOf(name), errno});
    return file.readWhole(pathOf(name), byteCount, byteCount);
}

Result<void, FileError> FolderHandle::writeAtomically(const QString& name,
                                                      QByteArrayView bytes) const {
    const QString path = pathOf(name);
    VISTREL_TRY(const auto existing, status(name));
    QString temporary;
    Descriptor file;
    for (int attempt = 0; !file.isOpen(); ++attempt) {
        temporary = FileIO::temporaryName();
        file = Descriptor(::openat(fd(), native(temporary).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.isOpen() && (errno != EEXIST || attempt >= 16))
            return failure(FileError{FileFailure::writeFailed, path, errno});
    }
    const auto written = [&]() -> Result<void, FileError> {
        // A private file stays private.
        if (existing && S_ISREG(existing->st_mode) &&
            ::fchmod(file.get(), existing->st_mode & 07777) != 0)
            return failure(FileError{FileFailure::writeFailed, path, errno});
        if (auto all = file.writeAll(bytes, path); !all)
            return all;
        if (auto flushed = file.flushAndClose(path); !flushed)
            return flushed;
        // rename replaces a link at the name itself; it never writes where the link points.
        if (::renameat(fd(), native(temporary).constData(), fd(), native(name).constData()) != 0)
            return failure(FileError{FileFailure::writeFailed, path, errno});
        return {};
    }();
    if (!written) {
        ::unlinkat(fd(), native(temporary).constData(), 0);
        return written;
    }
    flush();
    return {};
}

Result<void, FileError> FolderHandle::writeNew(const QString& name, QByteArrayView bytes) const {
    const QString path = pathOf(name);
    Descriptor file(::openat(fd(), native(name).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.isOpen())
        return failure(FileError{FileFailure::writeFailed, path, errno});
    auto written = file.writeAll(bytes, path);
    if (written)
        written = file.flushAndClose(path);
    if (!written)
        ::unlinkat(fd(), native(name).constData(), 0);
    return written;
}

Result<void, FileError> FolderHandle::moveWithoutReplacing(const QString& name,
                                                           const FolderHandle& target,
                                                           const QString& targetName) const {
    if (::renameat2(fd(), native(name).constData(), target.fd(), native(targetName).constData(),
                    RENAME_NOREPLACE) == 0)
        return {};
    // NFS, 9p and many FUSE file systems do not know the flag: a hard link fails when
    // anything is at the target, which gives the same guarantee for a file.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return failure(FileError{FileFailure::moveFailed, target.pathOf(targetName), errno});
    VISTREL_TRY(const auto source, status(name));
    if (source && S_ISDIR(source->st_mode))
        return failure(FileError{FileFailure::folderMoveUnsupported, target.pathOf(targetName), 0});
    if (::linkat(fd(), native(name).constData(), target.fd(), native(targetName).constData(), 0) !=
        0)
        return failure(FileError{FileFailure::moveFailed, target.pathOf(targetName), errno});
    if (::unlinkat(fd(), native(name).constData(), 0) != 0) {
        const int code = errno;
        ::unlinkat(target.fd(), native(targetName).constData(), 0);
        return failure(FileError{FileFailure::moveFailed, target.pathOf(targetName), code});
    }
    return {};
}

Result<void, FileError> FolderHandle::moveReplacing(const QString& name, const FolderHandle& target,
                                                    const QString& targetName) const {
    if (::renameat(fd(), native(name).constData(), target.fd(), native(targetName).constData()) !=
        0)
        return failure(FileError{FileFailure::moveFailed, target.pathOf(targetName), errno});
    return {};
}

Result<void, FileError> FolderHandle::linkAs(const QString& name, const QString& linkName) const {
    if (::linkat(fd(), native(name).constData(), fd(), native(linkName).constData(), 0) != 0)
        return failure(FileError{FileFailure::writeFailed, pathOf(linkName), errno});
    return {};
}

Result<void, FileError> FolderHandle::remove(const QString& name) const {
    if (::unlinkat(fd(), native(name).constData(), 0) != 0)
        return failure(FileError{FileFailure::removeFailed, pathOf(name), errno});
    return {};
}

Result<void, FileError> FolderHandle::removeTree(const QString& name) const {
    VISTREL_TRY(const FolderHandle folder, child(name));
    VISTREL_TRY(const QStringList names, folder.entries());
    for (const QString& entry : names) {
        VISTREL_TRY(const auto type, folder.status(entry));
        if (!type)
            continue;
        const auto removed =
            S_ISDIR(type->st_mode) ? folder.removeTree(entry) : folder.remove(entry);
        if (!removed)
            return removed;
    }
    if (::unlinkat(fd(), native(name).constData(), AT_REMOVEDIR) != 0)
        return failure(FileError{FileFailure::removeFailed, pathOf(name), errno});
    return {};
}

void FolderHandle::flush() const {
    ::fsync(fd());
}

QDateTime FolderHandle::modifiedAt(const struct stat& status) {
    return QDateTime::fromMSecsSinceEpoch(
        qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
}

int FolderHandle::removeOlderThan(const QDateTime& before,
                                  const std::function<bool(const QString&)>& matches) const {
    const auto names = entries();
    if (!names)
        return 0;
    int removed = 0;
    for (const QString& name : *names) {
        if (!matches(name))
            continue;
        const auto found = status(name);
        if (!found || !*found)
            continue;
        const struct stat& entry = **found;
        if (modifiedAt(entry) >= before)
            continue;
        const auto gone = S_ISDIR(entry.st_mode) ? removeTree(name) : remove(name);
        removed += gone ? 1 : 0;
    }
    return removed;
}

} // namespace vistrel
