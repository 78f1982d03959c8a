#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "VistrelKit/Runtime/Result.h"

#include <optional>

#include <sys/types.h>

namespace vistrel {

// A stream socket at a path in the file system (AF_UNIX), closed with its owner. Qt's local
// sockets do the same, but would map Qt Network and the libraries behind it into every start
// of a program that otherwise never touches a network.
class UnixSocket {
public:
    // Listens at `path`, readable and writable by this user only; none when the path is too
    // long or taken, or its mode cannot be set.
    static std::optional<UnixSocket> listen(const QString& path);
    // Connects to the copy listening at `path`; none when nobody answers within `timeoutMs`.
    static std::optional<UnixSocket> connect(const QString& path, int timeoutMs);

    UnixSocket(UnixSocket&& other) noexcept;
    UnixSocket& operator=(UnixSocket&& other) noexcept;
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;
    ~UnixSocket();

    int descriptor() const { return m_fd; }

    // The next waiting connection of a listening socket, never blocking; the system's error
    // otherwise (EAGAIN when none waits, EMFILE when this process has no descriptor left).
    Result<UnixSocket, int> accept() const;
    // The user id of the process at the other end of a connection; none when unknown.
    std::optional<uid_t> peerUserID() const;

    // Sends all of `bytes` within `timeoutMs`; false when the peer left or stopped reading.
    bool send(QByteArrayView bytes, int timeoutMs);
    // Appends what has arrived to `buffer` without blocking, at most `limit` bytes in all;
    // false once the peer has closed its end or the limit is passed.
    bool receiveAvailable(QByteArray& buffer, qsizetype limit);
    // Waits up to `timeoutMs` for a whole line of at most `limit` bytes, newline included.
    std::optional<QByteArray> receiveLine(qsizetype limit, int timeoutMs);

private:
    explicit UnixSocket(int fd)
        : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace vistrel
