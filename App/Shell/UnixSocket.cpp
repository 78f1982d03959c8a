#include "App/Shell/UnixSocket.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr int socketRetryPauseMs = 10;

std::optional<sockaddr_un> addressOf(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return address;
}

int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Waits until `fd` is ready for `events`; false when the deadline passed first.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    pollfd entry{fd, events, 0};
    int result;
    do {
        result = ::poll(&entry, 1, int(deadline.remainingTime()));
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

} // namespace

std::optional<UnixSocket> UnixSocket::listen(const QString& path) {
    const auto address = addressOf(path);
    if (!address)
        return std::nullopt;
    UnixSocket socket(newSocket());
    if (socket.m_fd < 0 ||
        ::bind(socket.m_fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0)
        return std::nullopt;
    // The folder guards it too, but a socket others could reach must not stay.
    if (::chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 ||
        ::listen(socket.m_fd, SOMAXCONN) != 0) {
        ::unlink(address->sun_path);
        return std::nullopt;
    }
    return socket;
}

std::optional<UnixSocket> UnixSocket::connect(const QString& path, int timeoutMs) {
    const auto address = addressOf(path);
    if (!address)
        return std::nullopt;
    UnixSocket socket(newSocket());
    if (socket.m_fd < 0)
        return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::connect(socket.m_fd, reinterpret_cast<const sockaddr*>(&*address),
                      sizeof(*address)) == 0)
            return socket;
        // A full backlog refuses for now; anything else means nobody listens there.
        if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired())
            return std::nullopt;
        ::poll(nullptr, 0, socketRetryPauseMs);
    }
}

UnixSocket::UnixSocket(UnixSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)) {
}

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    return *this;
}

UnixSocket::~UnixSocket() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<UnixSocket, int> UnixSocket::accept() const {
    int fd;
    do {
        fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failure(errno);
    return UnixSocket(fd);
}

std::optional<uid_t> UnixSocket::peerUserID() const {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool UnixSocket::send(QByteArrayView bytes, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!bytes.isEmpty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), std::size_t(bytes.size()), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.sliced(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EAGAIN && waitFor(m_fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

bool UnixSocket::receiveAvailable(QByteArray& buffer, qsizetype limit) {
    char chunk[4096];
    for (;;) {
        const ssize_t received = ::recv(m_fd, chunk, sizeof(chunk), 0);
        if (received > 0) {
            buffer.append(chunk, received);
            if (buffer.size() > limit)
                return false;
            continue;
        }
        if (received < 0 && errno == EINTR)
            continue;
        return received < 0 && errno == EAGAIN;
    }
}

std::optional<QByteArray> UnixSocket::receiveLine(qsizetype limit, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray buffer;
    for (;;) {
        const bool open = receiveAvailable(buffer, limit);
        if (const qsizetype end = buffer.indexOf('\n'); end >= 0 && end < limit)
            return buffer.first(end + 1);
        if (!open || !waitFor(m_fd, POLLIN, deadline))
            return std::nullopt;
    }
}

} // namespace vistrel
