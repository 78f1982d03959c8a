#include "App/Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr int connectTimeoutMs = 1'000;
constexpr int exchangeTimeoutMs = 3'000;
// A request is one line of JSON; anything longer is not ours.
constexpr qsizetype maximumRequestBytes = 1 << 20;
constexpr int maximumItems = 256;

// A folder only this user may enter; refuses a link or someone else's folder in its place.
bool isPrivateFolder(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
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
    QSocketNotifier* notifier; // a child of the instance, deleted once the line has arrived
    QByteArray received;
};

QString SingleInstance::defaultSocketPath() {
    const QString name = QStringLiteral("vistrel-%1.socket").arg(::getuid());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir(QString::fromLocal8Bit(runtime)).filePath(name);
    const QString folder = QDir::temp().filePath(QStringLiteral("vistrel-%1").arg(::getuid()));
    const QByteArray encoded = QFile::encodeName(folder);
    ::mkdir(encoded.constData(), 0700);
    if (!isPrivateFolder(encoded))
        return {};
    return QDir(folder).filePath(name);
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath)) {
}

SingleInstance::~SingleInstance() = default;

std::optional<SingleInstance::RunningCopy> SingleInstance::claim(const QStringList& items) {
    if (m_socketPath.isEmpty())
        return std::nullopt; // no private place: run alone rather than not at all
    if (auto running = forward(items))
        return running;
    listen();
    return std::nullopt;
}

std::optional<SingleInstance::RunningCopy> SingleInstance::forward(const QStringList& items) {
    auto socket = UnixSocket::connect(m_socketPath, connectTimeoutMs);
    if (!socket)
        return std::nullopt;
    RunningCopy running;
    if (socket->send(line({{"open", QJsonArray::fromStringList(items)}}), exchangeTimeoutMs)) {
        const auto answer = socket->receiveLine(maximumRequestBytes, exchangeTimeoutMs);
        const QJsonObject answered =
            QJsonDocument::fromJson(answer.value_or(QByteArray())).object();
        running.location = answered.value("location").toString();
        running.openedMenu = answered.value("menu").toBool();
    }
    return running;
}

void SingleInstance::listen() {
    // Nobody answered on the socket, so whatever is there was left by a copy that died.
    QFile::remove(m_socketPath);
    m_listener = UnixSocket::listen(m_socketPath);
    if (!m_listener)
        return;
    m_listenerNotifier =
        std::make_unique<QSocketNotifier>(m_listener->descriptor(), QSocketNotifier::Read);
    connect(m_listenerNotifier.get(), &QSocketNotifier::activated, this,
            &SingleInstance::acceptRequests);
}

void SingleInstance::acceptRequests() {
    while (auto connection = m_listener->accept()) {
        auto* notifier = new QSocketNotifier(connection->descriptor(), QSocketNotifier::Read, this);
        m_requests.push_back(
            std::make_unique<Request>(Request{std::move(*connection), notifier, {}}));
        connect(notifier, &QSocketNotifier::activated, this,
                [this, request = m_requests.back().get()] { readRequest(request); });
    }
}

void SingleInstance::readRequest(Request* request) {
    const bool open = request->socket.receiveAvailable(request->received, maximumRequestBytes);
    const qsizetype end = request->received.indexOf('\n');
    if (end < 0 && open)
        return; // the rest of the line is still on its way
    request->notifier->setEnabled(false);
    request->notifier->deleteLater();
    const auto owned = std::find_if(m_requests.begin(), m_requests.end(),
                                    [&](const auto& entry) { return entry.get() == request; });
    std::unique_ptr<Request> finished = std::move(*owned);
    m_requests.erase(owned);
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
