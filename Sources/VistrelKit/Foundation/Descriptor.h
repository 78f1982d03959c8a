#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>

namespace vistrel {

// An open file descriptor, closed on every path.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }

    // Closes now, so that a failing close can be reported.
    int close();

    // Reads the whole regular file, whose size must lie within the bounds. Reads go in chunks
    // of at most 1 MiB with a cancellation check before each; a file that grows while it is
    // read is refused. `path` names the file in errors.
    Result<QByteArray, FileError> readWhole(const QString& path, qint64 minimumBytes,
                                            qint64 maximumBytes) const;
    // Writes all of `bytes`, repeating short and interrupted writes.
    Result<void, FileError> writeAll(QByteArrayView bytes, const QString& path) const;
    // Flushes the file to disk and closes it.
    Result<void, FileError> flushAndClose(const QString& path);

private:
    int m_fd;
};

} // namespace vistrel
