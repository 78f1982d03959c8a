#pragma once

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/Result.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>

namespace vistrel {

// The user's default output folder, kept as its absolute path under
// "captureOutputFolderBookmark.v1" and checked on every use (it exists, is a folder, is
// writable). Savers take counted leases on it; the bookkeeping of grants is kept so that a
// folder in use stays known after the default changes. Main thread only.
class OutputFolderPreferences : public std::enable_shared_from_this<OutputFolderPreferences> {
public:
    static inline const QString defaultsKey = QStringLiteral("captureOutputFolderBookmark.v1");

    enum class Failure { invalid, stale, missing, notDirectory, denied, saveFailed };
    enum class DirectoryCheck { directory, missing, notDirectory, denied, failed };

    struct Status {
        enum class Kind { notSelected, selected, unavailable };
        Kind kind = Kind::notSelected;
        QString path;                       // the folder, when selected
        Failure failure = Failure::invalid; // why, when unavailable
        bool operator==(const Status&) const = default;
    };

    // One counted hold on a folder; ends itself when dropped.
    class Lease {
    public:
        Lease(std::weak_ptr<OutputFolderPreferences> owner, QUuid token, QString directory);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        const QString& directoryPath() const { return m_directory; }
        QUrl directoryURL() const { return QUrl::fromLocalFile(m_directory); }
        bool hasOwner() const { return !m_owner.expired() && !m_released; }
        std::unique_ptr<Lease> retain() const;
        void release();
        bool contains(const QUrl& url) const;

    private:
        std::weak_ptr<OutputFolderPreferences> m_owner;
        QUuid m_token;
        QString m_directory;
        bool m_released = false;
    };

    using DirectoryChecker = std::function<DirectoryCheck(const QString& path)>;
    static DirectoryCheck checkDirectory(const QString& path);

    static std::shared_ptr<OutputFolderPreferences> make(std::shared_ptr<UserDefaults> defaults,
                                                         DirectoryChecker checker = checkDirectory);
    // Preferences that reach no real folder, for hidden checks that build workspaces: nothing
    // is read or kept beyond themselves, no folder passes the check, so no default and no
    // destination is ever granted; a selection fails as invalid and a reset succeeds.
    static std::shared_ptr<OutputFolderPreferences> unconfiguredForFunctionalChecks();

    Status status() const { return m_status; }
    bool hasSelection() const { return m_bookmark.has_value() || m_loadFailed; }
    qint64 activeLeaseCount() const;

    void refresh();
    std::unique_ptr<Lease> acquire();
    std::unique_ptr<Lease> acquire(const QUrl& destination);
    Result<void, Failure> select(const QUrl& folder);
    Result<void, Failure> clear();

    // Whether `url` lies strictly below `folder`, compared by path components after both are
    // canonicalised (links resolved).
    static bool contains(const QUrl& url, const QUrl& folder);

    struct Token {};
    OutputFolderPreferences(Token, std::shared_ptr<UserDefaults> defaults,
                            DirectoryChecker checker);

private:
    struct Scope {
        QString path;
        int references = 0;
    };

    std::unique_ptr<Lease> beginScope(const QString& path);
    std::unique_ptr<Lease> retain(const QUuid& token);
    void release(const QUuid& token);
    Result<void, Failure> validateDirectory(const QString& path) const;

    std::shared_ptr<UserDefaults> m_defaults;
    DirectoryChecker m_checkDirectory;
    std::optional<QString> m_bookmark;
    bool m_loadFailed = false;
    QHash<QUuid, Scope> m_scopes;
    Status m_status;
};

} // namespace vistrel
