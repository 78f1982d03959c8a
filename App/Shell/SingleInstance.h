#pragma once

#include "App/Shell/UnixSocket.h"

#include "VistrelKit/Foundation/Descriptor.h"
#include "VistrelKit/Runtime/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace vistrel {

// One running copy per user. The first copy takes a lock file and then listens on a local
// socket in a private per-user folder; a later copy finds the lock taken, connects, forwards
// what it was asked to open and learns where the running copy lives. On Linux every open
// starts a process, so forwarding is how files and addresses reach the running copy. Only
// connections from this user are served.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // How long a later copy may take to send its request, and a running copy that is still
    // starting up to answer.
    static constexpr int requestTimeoutMs = 3'000;
    static constexpr int startupTimeoutMs = 5'000;

    // The socket in `$XDG_RUNTIME_DIR` when it is private, else in a private 0700 folder of
    // this user's: "vistrel-<uid>" under the temporary folder, or, when someone else holds that
    // name, "vistrel" under the user's cache folder.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    // Removes the socket of a running copy.
    ~SingleInstance() override;

    struct RunningCopy {
        // The program path of the running copy; empty when it did not say.
        QString location;
        // The running copy answered a plain launch by opening its menu.
        bool openedMenu = false;
    };

    // Asked when a later copy forwards nothing: true makes this copy answer with its menu.
    std::function<bool()> plainLaunchOpensMenu;

    // Becomes the running copy (none), or, when another one holds the lock, hands it `items`
    // and describes it. A socket left by a copy that died is replaced. Fails, with English
    // text for the log, when the folder is not private or the lock or socket cannot be set up.
    Result<std::optional<RunningCopy>, QString> claim(const QStringList& items);

    bool isListening() const { return m_listener.has_value(); }
    const QString& socketPath() const { return m_socketPath; }

signals:
    // Items forwarded by a later copy, in its order.
    void itemsReceived(const QStringList& items);
    // A later copy forwarded nothing and `plainLaunchOpensMenu` said yes.
    void menuRequested();

private:
    // A later copy's connection, until its request line has arrived or its time is up.
    struct Request;

    // Whether this copy took the lock; false when another copy holds it.
    Result<bool, QString> takeLock();
    RunningCopy forward(const QStringList& items);
    Result<void, QString> listen();
    void acceptRequests();
    void serve(UnixSocket connection);
    void readRequest(Request* request);
    std::unique_ptr<Request> finish(Request* request);

    QString m_socketPath;
    Descriptor m_lock;
    std::optional<UnixSocket> m_listener;
    std::unique_ptr<QSocketNotifier> m_listenerNotifier;
    std::vector<std::unique_ptr<Request>> m_requests;
};

} // namespace vistrel
