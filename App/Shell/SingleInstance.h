#pragma once

#include "App/Shell/UnixSocket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace vistrel {

// One running copy per user. The first copy listens on a local socket in the user's runtime
// folder; a later copy connects, forwards what it was asked to open and learns where the
// running copy lives. On Linux every open starts a process, so forwarding is how files and
// addresses reach the running copy.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket in `$XDG_RUNTIME_DIR`, else in a private 0700 folder under the temporary one.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    struct RunningCopy {
        // The program path of the running copy; empty when it did not say.
        QString location;
        // The running copy answered a plain launch by opening its menu.
        bool openedMenu = false;
    };

    // Asked when a later copy forwards nothing: true makes this copy answer with its menu.
    std::function<bool()> plainLaunchOpensMenu;

    // Becomes the running copy, or, when another one answers, hands it `items` and describes
    // it. A socket left by a copy that died is replaced.
    std::optional<RunningCopy> claim(const QStringList& items);

    bool isListening() const { return m_listener.has_value(); }
    const QString& socketPath() const { return m_socketPath; }

signals:
    // Items forwarded by a later copy, in its order.
    void itemsReceived(const QStringList& items);
    // A later copy forwarded nothing and `plainLaunchOpensMenu` said yes.
    void menuRequested();

private:
    // A later copy's connection, until its request line has arrived.
    struct Request;

    std::optional<RunningCopy> forward(const QStringList& items);
    void listen();
    void acceptRequests();
    void readRequest(Request* request);

    QString m_socketPath;
    std::optional<UnixSocket> m_listener;
    std::unique_ptr<QSocketNotifier> m_listenerNotifier;
    std::vector<std::unique_ptr<Request>> m_requests;
};

} // namespace vistrel
