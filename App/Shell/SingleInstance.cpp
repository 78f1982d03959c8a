#include "App/Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr int connectTimeoutMs = 1'000;
constexpr int exchangeTimeoutMs = 3'000;
// A request is one line of JSON; anything longer is not ours.
constexpr qint64 maximumRequestBytes = 1 << 20;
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

} // namespace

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

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
}

std::optional<SingleInstance::RunningCopy> SingleInstance::claim(const QStringList& items) {
    if (m_socketPath.isEmpty())
        return std::nullopt; // no private place: run alone rather than not at all
    if (auto running = forward(items))
        return running;
    listen();
    return std::nullopt;
}

std::optional<SingleInstance::RunningCopy> SingleInstance::forward(const QStringList& items) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return std::nullopt;
    socket.write(line({{"open", QJsonArray::fromStringList(items)}}));
    socket.waitForBytesWritten(exchangeTimeoutMs);
    RunningCopy running;
    while (!socket.canReadLine() && socket.waitForReadyRead(exchangeTimeoutMs)) {
    }
    const QJsonObject answer =
        QJsonDocument::fromJson(socket.readLine(maximumRequestBytes)).object();
    running.location = answer.value("location").toString();
    return running;
}

void SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered on the socket, so whatever is there was left by a copy that died.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return;
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::serve);
}

void SingleInstance::serve() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        QPointer<QLocalSocket> guarded(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, guarded] {
            if (!guarded)
                return;
            if (!guarded->canReadLine()) {
                if (guarded->bytesAvailable() > maximumRequestBytes)
                    guarded->abort();
                return;
            }
            const QJsonObject request =
                QJsonDocument::fromJson(guarded->readLine(maximumRequestBytes)).object();
            guarded->write(line({{"location", QCoreApplication::applicationFilePath()}}));
            guarded->flush();
            guarded->disconnectFromServer();
            QStringList items;
            for (const QJsonValue& item : request.value("open").toArray()) {
                if (item.isString() && !item.toString().isEmpty() && items.size() < maximumItems)
                    items.append(item.toString());
            }
            if (!items.isEmpty())
                emit itemsReceived(items);
        });
    }
}

} // namespace vistrel
