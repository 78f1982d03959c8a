#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace vistrel {

namespace {

QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

bool pathMayContain(const QString& path, const QString& folder) {
    const QStringList inner = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    const QStringList outer = QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
    if (outer.size() >= inner.size()) {
        return false;
    }
    for (qsizetype index = 0; index < outer.size(); ++index) {
        if (inner[index] != outer[index]) {
            return false;
        }
    }
    return true;
}

} // namespace

OutputFolderPreferences::Lease::Lease(std::weak_ptr<OutputFolderPreferences> owner, QUuid token,
                                      QString directory)
    : m_owner(std::move(owner))
    , m_token(token)
    , m_directory(std::move(directory)) {
}

OutputFolderPreferences::Lease::~Lease() {
    release();
}

std::unique_ptr<OutputFolderPreferences::Lease> OutputFolderPreferences::Lease::retain() const {
    const auto owner = m_owner.lock();
    return owner && !m_released ? owner->retain(m_token) : nullptr;
}

void OutputFolderPreferences::Lease::release() {
    if (m_released) {
        return;
    }
    m_released = true;
    if (const auto owner = m_owner.lock()) {
        owner->release(m_token);
    }
}

bool OutputFolderPreferences::Lease::contains(const QUrl& url) const {
    return hasOwner() && OutputFolderPreferences::contains(url, directoryURL());
}

OutputFolderPreferences::DirectoryCheck
OutputFolderPreferences::checkDirectory(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return DirectoryCheck::missing;
    }
    if (!info.isDir()) {
        return DirectoryCheck::notDirectory;
    }
    return access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0 ? DirectoryCheck::directory
                                                                         : DirectoryCheck::denied;
}

std::shared_ptr<OutputFolderPreferences>
OutputFolderPreferences::make(std::shared_ptr<UserDefaults> defaults, DirectoryChecker checker) {
    return std::make_shared<OutputFolderPreferences>(Token{}, std::move(defaults),
                                                     std::move(checker));
}

std::shared_ptr<OutputFolderPreferences>
OutputFolderPreferences::unconfiguredForFunctionalChecks() {
    return make(UserDefaults::inMemory(), [](const QString&) { return DirectoryCheck::failed; });
}

OutputFolderPreferences::OutputFolderPreferences(Token, std::shared_ptr<UserDefaults> defaults,
                                                 DirectoryChecker checker)
    : m_defaults(std::move(defaults))
    , m_checkDirectory(std::move(checker)) {
    const auto stored = m_defaults->value(defaultsKey);
    if (!stored) {
        return;
    }
    const QByteArray* bytes = stored->as<QByteArray>();
    if (!bytes) {
        m_loadFailed = true;
        m_status = {Status::Kind::unavailable, {}, Failure::invalid};
        return;
    }
    m_bookmark = QString::fromUtf8(*bytes);
}

qint64 OutputFolderPreferences::activeLeaseCount() const {
    qint64 count = 0;
    for (const Scope& scope : m_scopes) {
        count += scope.references;
    }
    return count;
}

void OutputFolderPreferences::refresh() {
    if (!m_bookmark) {
        m_status =
            m_loadFailed ? Status{Status::Kind::unavailable, {}, Failure::invalid} : Status{};
        return;
    }
    // The bookmark of this platform is the folder's absolute path.
    if (m_bookmark->isEmpty() || !QDir::isAbsolutePath(*m_bookmark)) {
        m_status = {Status::Kind::unavailable, {}, Failure::invalid};
        return;
    }
    m_status = {Status::Kind::selected, QDir::cleanPath(*m_bookmark), Failure::invalid};
}

std::unique_ptr<OutputFolderPreferences::Lease> OutputFolderPreferences::acquire() {
    refresh();
    if (m_status.kind != Status::Kind::selected) {
        return nullptr;
    }
    const QString path = m_status.path;
    auto lease = beginScope(path);
    if (const auto valid = validateDirectory(path); !valid) {
        lease.reset();
        m_status = {Status::Kind::unavailable, {}, valid.error()};
        return nullptr;
    }
    return lease;
}

std::unique_ptr<OutputFolderPreferences::Lease>
OutputFolderPreferences::acquire(const QUrl& destination) {
    if (!destination.isLocalFile()) {
        return nullptr;
    }
    for (auto scope = m_scopes.constBegin(); scope != m_scopes.constEnd(); ++scope) {
        if (contains(destination, QUrl::fromLocalFile(scope->path))) {
            return retain(scope.key());
        }
    }
    refresh();
    if (m_status.kind != Status::Kind::selected ||
        !pathMayContain(destination.toLocalFile(), m_status.path)) {
        return nullptr;
    }
    auto lease = acquire();
    if (lease && lease->contains(destination)) {
        return lease;
    }
    return nullptr;
}

Result<void, OutputFolderPreferences::Failure> OutputFolderPreferences::select(const QUrl& folder) {
    if (!folder.isLocalFile() || !QDir::isAbsolutePath(folder.toLocalFile())) {
        return failure(Failure::invalid);
    }
    const QString path = QDir::cleanPath(folder.toLocalFile());
    auto lease = beginScope(path);
    if (const auto valid = validateDirectory(path); !valid) {
        return failure(valid.error());
    }
    if (!m_defaults->set(defaultsKey, path.toUtf8())) {
        return failure(Failure::saveFailed);
    }
    m_bookmark = path;
    m_loadFailed = false;
    m_status = {Status::Kind::selected, path, Failure::invalid};
    return {};
}

Result<void, OutputFolderPreferences::Failure> OutputFolderPreferences::clear() {
    if (!m_defaults->remove(defaultsKey)) {
        return failure(Failure::saveFailed);
    }
    m_bookmark.reset();
    m_loadFailed = false;
    m_status = {};
    return {};
}

bool OutputFolderPreferences::contains(const QUrl& url, const QUrl& folder) {
    if (!url.isLocalFile() || !folder.isLocalFile() ||
        !pathMayContain(url.toLocalFile(), folder.toLocalFile())) {
        return false;
    }
    const QFileInfo file(QDir::cleanPath(url.toLocalFile()));
    const QString canonicalURL = file.exists()
                                     ? canonical(file.filePath())
                                     : canonical(file.absolutePath()) + u'/' + file.fileName();
    return pathMayContain(canonicalURL, canonical(folder.toLocalFile()));
}

std::unique_ptr<OutputFolderPreferences::Lease>
OutputFolderPreferences::beginScope(const QString& path) {
    for (auto scope = m_scopes.constBegin(); scope != m_scopes.constEnd(); ++scope) {
        if (scope->path == path) {
            return retain(scope.key());
        }
    }
    const QUuid token = QUuid::createUuid();
    m_scopes.insert(token, Scope{path, 1});
    return std::make_unique<Lease>(weak_from_this(), token, path);
}

std::unique_ptr<OutputFolderPreferences::Lease>
OutputFolderPreferences::retain(const QUuid& token) {
    const auto scope = m_scopes.find(token);
    if (scope == m_scopes.end()) {
        return nullptr;
    }
    ++scope->references;
    return std::make_unique<Lease>(weak_from_this(), token, scope->path);
}

void OutputFolderPreferences::release(const QUuid& token) {
    const auto scope = m_scopes.find(token);
    if (scope == m_scopes.end()) {
        return;
    }
    if (--scope->references < 1) {
        m_scopes.erase(scope);
    }
}

Result<void, OutputFolderPreferences::Failure>
OutputFolderPreferences::validateDirectory(const QString& path) const {
    switch (m_checkDirectory(path)) {
    case DirectoryCheck::directory:
        return {};
    case DirectoryCheck::missing:
        return failure(Failure::missing);
    case DirectoryCheck::notDirectory:
        return failure(Failure::notDirectory);
    case DirectoryCheck::denied:
        return failure(Failure::denied);
    case DirectoryCheck::failed:
        break;
    }
    return failure(Failure::invalid);
}

} // namespace vistrel
