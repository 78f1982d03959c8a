#include "App/Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr int connectTimeoutMs = 1'000;
constexpr int exchangeTimeoutMs = 3'000;
constexpr int listenerRetryPauseMs = 10;
// Accepting stops for a moment when the process has no descriptor left.
constexpr int descriptorPauseMs = 250;
// A request is one line of JSON; anything longer is not ours.
constexpr qsizetype maximumRequestBytes = 1 << 20;
constexpr int maximumItems = 256;

// A folder only this user may enter; refuses a link or someone else's folder in its place.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

// Makes the folder (not its parents) when missing and narrows an own folder's mode to 0700;
// false when it is not, or cannot be made, this user's private folder.
bool makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid())
        return false;
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return isPrivateFolder(path);
}

bool fitsSocketAddress(const QString& path) {
    return std::size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un{}.sun_path);
}

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// What a later copy asked to open, without empty entries and within bounds.
QStringList forwardedItems(const QJsonObject& request) {
    QStringList items;
    for (const QJsonValue& item : request.value("open").toArray()) {
        if (item.isString() && !item.toString().isEmpty() && items.size() < maximumItems)
            items.append(item.toString());
    }
    return items;
}

} // namespace

struct SingleInstance::Request {
    UnixSocket socket;
    // Children of the instance, deleted once the request has ended.
    QSocketNotifier* notifier;
    QTimer* timeout;
    QByteArray received;
};

QString SingleInstance::defaultSocketPath() {
    const QString name = QStringLiteral("vistrel-%1.socket").arg(::getuid());
    QStringList folders;
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        !runtime.isEmpty() && isPrivateFolder(runtime))
        folders.append(runtime);
    folders.append(QDir::temp().filePath(QStringLiteral("vistrel-%1").arg(::getuid())));
    // Anyone may take a name under the temporary folder first; the cache folder is the user's.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache))
        folders.append(QDir(cache).filePath(QStringLiteral("vistrel")));
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (fitsSocketAddress(path) && makePrivateFolder(folder))
            return path;
    }
    // The claim reports why none will do.
    return QDir(folders.last()).filePath(name);
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath)) {
}

SingleInstance::~SingleInstance() {
    // Only the copy holding the lock listens, so the socket at the path is this one.
    if (m_listener)
        ::unlink(QFile::encodeName(m_socketPath).constData());
}

Result<std::optional<SingleInstance::RunningCopy>, QString>
SingleInstance::claim(const QStringList& items) {
    const QString folder = QFileInfo(m_socketPath).absolutePath();
    if (!isPrivateFolder(folder))
        return failure(QStringLiteral("%1 is not a folder of this user's that only this user may "
                                      "enter")
                           .arg(folder));
    if (!fitsSocketAddress(m_socketPath))
        return failure(QStringLiteral("the socket path %1 is too long").arg(m_socketPath));
    VISTREL_TRY(const bool locked, takeLock());
    if (!locked)
        return std::optional(forward(items));
    if (auto listening = listen(); !listening)
        return failure(listening.error());
    return std::optional<RunningCopy>();
}

Result<bool, QString> SingleInstance::takeLock() {
    const QString path = m_socketPath + QStringLiteral(".lock");
    m_lock = Descriptor(::open(QFile::encodeName(path).constData(),
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!m_lock.isOpen())
        return failure(QStringLiteral("cannot open %1: %2").arg(path, qt_error_string(errno)));
    int result;
    do {
        result = ::flock(m_lock.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    const int code = errno;
    m_lock = Descriptor();
    // Held: another copy runs, or is starting up.
    if (code == EWOULDBLOCK)
        return false;
    return failure(QStringLiteral("cannot lock %1: %2").arg(path, qt_error_string(code)));
}

SingleInstance::RunningCopy SingleInstance::forward(const QStringList& items) {
    RunningCopy running;
    // The copy holding the lock may not listen yet.
    const QDeadlineTimer deadline(startupTimeoutMs);
    std::optional<UnixSocket> socket;
    while (!(socket = UnixSocket::connect(m_socketPath, connectTimeoutMs)) &&
           !deadline.hasExpired())
        ::poll(nullptr, 0, listenerRetryPauseMs);
    if (!socket)
        return running;
    if (socket->send(line({{"open", QJsonArray::fromStringList(items)}}), exchangeTimeoutMs)) {
        const auto answer = socket->receiveLine(maximumRequestBytes, exchangeTimeoutMs);
        const QJsonObject answered =
            QJsonDocument::fromJson(answer.value_or(QByteArray())).object();
        running.location = answered.value("location").toString();
        running.openedMenu = answered.value("menu").toBool();
    }
    return running;
}

Result<void, QString> SingleInstance::listen() {
    // Under the lock, whatever is at the path was left by a copy that died.
    if (::unlink(QFile::encodeName(m_socketPath).constData()) != 0 && errno != ENOENT)
        return failure(
            QStringLiteral("cannot replace %1: %2").arg(m_socketPath, qt_error_string(errno)));
    m_listener = UnixSocket::listen(m_socketPath);
    if (!m_listener)
        return failure(QStringLiteral("cannot listen at %1").arg(m_socketPath));
    m_listenerNotifier =
        std::make_unique<QSocketNotifier>(m_listener->descriptor(), QSocketNotifier::Read);
    connect(m_listenerNotifier.get(), &QSocketNotifier::activated, this,
            &SingleInstance::acceptRequests);
    return {};
}

void SingleInstance::acceptRequests() {
    for (;;) {
        auto connection = m_listener->accept();
        if (connection) {
            serve(*std::move(connection));
            continue;
        }
        if (connection.error() == EMFILE || connection.error() == ENFILE) {
            // The waiting connection stays queued and would wake the notifier at once, for
            // ever: accept again once descriptors may have been given back.
            m_listenerNotifier->setEnabled(false);
            QTimer::singleShot(descriptorPauseMs, this,
                               [this] { m_listenerNotifier->setEnabled(true); });
        }
        return;
    }
}

void SingleInstance::serve(UnixSocket connection) {
    const std::optional<uid_t> peer = connection.peerUserID();
    if (peer != ::getuid()) {
        qWarning("vistrel: refused a request on the instance socket from user %lld",
                 peer ? static_cast<long long>(*peer) : -1LL);
        return;
    }
    auto* notifier = new QSocketNotifier(connection.descriptor(), QSocketNotifier::Read, this);
    auto* timeout = new QTimer(this);
    timeout->setSingleShot(true);
    m_requests.push_back(
        std::make_unique<Request>(Request{std::move(connection), notifier, timeout, {}}));
    Request* request = m_requests.back().get();
    connect(notifier, &QSocketNotifier::activated, this, [this, request] { readRequest(request); });
    // A copy that connects and never finishes its line is dropped unanswered.
    connect(timeout, &QTimer::timeout, this, [this, request] { finish(request); });
    timeout->start(requestTimeoutMs);
}

std::unique_ptr<SingleInstance::Request> SingleInstance::finish(Request* request) {
    request->notifier->setEnabled(false);
    request->notifier->deleteLater();
    request->timeout->stop();
    request->timeout->deleteLater();
    const auto owned = std::find_if(m_requests.begin(), m_requests.end(),
                                    [&](const auto& entry) { return entry.get() == request; });
    std::unique_ptr<Request> finished = std::move(*owned);
    m_requests.erase(owned);
    return finished;
}

void SingleInstance::readRequest(Request* request) {
    const bool open = request->socket.receiveAvailable(request->received, maximumRequestBytes);
    const qsizetype end = request->received.indexOf('\n');
    if (end < 0 && open)
        return; // the rest of the line is still on its way
    std::unique_ptr<Request> finished = finish(request);
    if (end < 0 || end >= maximumRequestBytes)
        return;
    const QJsonObject asked = QJsonDocument::fromJson(finished->received.first(end)).object();
    const QStringList items = forwardedItems(asked);
    const bool menu = items.isEmpty() && plainLaunchOpensMenu && plainLaunchOpensMenu();
    finished->socket.send(
        line({{"location", QCoreApplication::applicationFilePath()}, {"menu", menu}}),
        exchangeTimeoutMs);
    finished.reset(); // the later copy may go on
    if (menu)
        emit menuRequested();
    else if (!items.isEmpty())
        emit itemsReceived(items);
}

} // namespace vistrel
