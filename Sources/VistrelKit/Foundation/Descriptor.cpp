#include "VistrelKit/Foundation/Descriptor.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr qint64 chunkBytes = 1 << 20;

// Reads up to `count` bytes, repeating a read interrupted by a signal.
ssize_t readSome(int fd, char* buffer, qint64 count) {
    ssize_t result;
    do {
        result = ::read(fd, buffer, static_cast<size_t>(count));
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

Descriptor::~Descriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int Descriptor::close() {
    const int result = ::close(m_fd);
    m_fd = -1;
    return result;
}

Result<QByteArray, FileError> Descriptor::readWhole(const QString& path, qint64 minimumBytes,
                                                    qint64 maximumBytes) const {
    struct stat status {};
    if (::fstat(m_fd, &status) != 0)
        return failure(FileError{FileFailure::readFailed, path, errno});
    if (!S_ISREG(status.st_mode))
        return failure(FileError{FileFailure::notRegularFile, path, 0});
    const qint64 size = status.st_size;
    if (size < minimumBytes || size > maximumBytes)
        return failure(FileError{FileFailure::unexpectedSize, path, 0});

    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        checkCancellation();
        const ssize_t count =
            readSome(m_fd, bytes.data() + offset, std::min(chunkBytes, size - offset));
        if (count < 0)
            return failure(FileError{FileFailure::readFailed, path, errno});
        if (count == 0)
            return failure(FileError{FileFailure::readFailed, path, 0});
        offset += count;
    }

    // One more byte must be the end: a file that grew since fstat is not the file we sized.
    char extra;
    const ssize_t beyond = readSome(m_fd, &extra, 1);
    if (beyond != 0)
        return failure(FileError{FileFailure::changedWhileReading, path, beyond < 0 ? errno : 0});
    return bytes;
}

Result<void, FileError> Descriptor::writeAll(QByteArrayView bytes, const QString& path) const {
    const char* next = bytes.data();
    qint64 remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(m_fd, next, static_cast<size_t>(remaining));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failure(FileError{FileFailure::writeFailed, path, errno});
        next += written;
        remaining -= written;
    }
    return {};
}

Result<void, FileError> Descriptor::flushAndClose(const QString& path) {
    if (::fsync(m_fd) != 0 || close() != 0)
        return failure(FileError{FileFailure::writeFailed, path, errno});
    return {};
}

} // namespace vistrel
