#include "VistrelKit/Projects/ProjectDirectory.h"

#include "VistrelKit/Foundation/FolderStream.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr int folderFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC;
constexpr int fileFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
constexpr qint64 chunkBytes = 1 << 20;
constexpr std::size_t maximumNameBytes = 1'023;

const Failure<ProjectPackageFailure> refused{ProjectPackageFailure::invalid};

ssize_t readSome(int fd, char* buffer, qint64 count) {
    ssize_t result;
    do {
        result = ::read(fd, buffer, static_cast<size_t>(count));
    } while (result < 0 && errno == EINTR);
    return result;
}

// The record's name, when it ends with a NUL inside the record and is of an allowed length.
std::optional<QByteArray> recordName(const struct dirent& entry) {
    constexpr std::size_t nameOffset = offsetof(struct dirent, d_name);
    if (entry.d_reclen <= nameOffset)
        return std::nullopt;
    const std::size_t room = entry.d_reclen - nameOffset;
    const void* end = std::memchr(entry.d_name, 0, std::min(room, sizeof entry.d_name));
    if (!end)
        return std::nullopt;
    const std::size_t length = static_cast<const char*>(end) - entry.d_name;
    if (length < 1 || length > maximumNameBytes)
        return std::nullopt;
    return QByteArray(entry.d_name, qsizetype(length));
}

std::optional<QString> decodedName(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

} // namespace

Result<ProjectDirectory, ProjectPackageFailure> ProjectDirectory::open(const QString& path) {
    Descriptor fd(::open(QFile::encodeName(path).constData(), folderFlags));
    if (!fd.isOpen())
        return refused;
    return ProjectDirectory(std::move(fd));
}

Result<ProjectDirectory, ProjectPackageFailure>
ProjectDirectory::directory(const QString& name) const {
    Descriptor fd(::openat(m_fd.get(), name.toUtf8().constData(), folderFlags));
    if (!fd.isOpen())
        return refused;
    ProjectDirectory child(std::move(fd));
    child.m_afterMeasuring = m_afterMeasuring;
    return child;
}

Result<QStringList, ProjectPackageFailure> ProjectDirectory::names(qint64 limit) const {
    const int listing = ::openat(m_fd.get(), ".", folderFlags);
    if (listing < 0)
        return refused;
    const FolderStream stream(::fdopendir(listing));
    if (!stream) {
        ::close(listing);
        return refused;
    }
    QStringList names;
    while (true) {
        checkCancellation();
        errno = 0;
        const struct dirent* entry = ::readdir(stream.get());
        if (!entry) {
            if (errno != 0)
                return refused;
            return names;
        }
        const auto bytes = recordName(*entry);
        if (!bytes)
            return refused;
        const auto name = decodedName(*bytes);
        if (!name)
            return refused;
        if (*name == u"." || *name == u"..")
            continue;
        struct stat status {};
        if (::fstatat(m_fd.get(), bytes->constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISLNK(status.st_mode))
            return refused;
        names.append(*name);
        if (names.size() > limit)
            return refused;
    }
}

Result<QByteArray, ProjectPackageFailure> ProjectDirectory::read(const QString& name, qint64 limit,
                                                                 std::optional<qint64> expected,
                                                                 Sha256* hash) const {
    const Descriptor file(::openat(m_fd.get(), name.toUtf8().constData(), fileFlags));
    if (!file.isOpen())
        return refused;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return refused;
    const qint64 size = status.st_size;
    if (size < 0 || size > limit || (expected && size != *expected))
        return refused;
    if (m_afterMeasuring)
        m_afterMeasuring(name);

    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        checkCancellation();
        const ssize_t count =
            readSome(file.get(), bytes.data() + offset, std::min(chunkBytes, size - offset));
        if (count <= 0)
            return refused;
        if (hash)
            hash->add(QByteArrayView(bytes.constData() + offset, count));
        offset += count;
    }
    // One more byte must be the end: a file that grew since it was measured is not the one read.
    char extra;
    if (readSome(file.get(), &extra, 1) != 0)
        return refused;
    return bytes;
}

Result<qint64, ProjectPackageFailure> ProjectDirectory::regularByteCount(const QString& name,
                                                                         qint64 limit) const {
    if (limit < 0)
        return refused;
    struct stat status {};
    if (::fstatat(m_fd.get(), name.toUtf8().constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return refused;
    if (static_cast<std::uint64_t>(status.st_size) > static_cast<std::uint64_t>(limit))
        return refused;
    return qint64(status.st_size);
}

} // namespace vistrel
