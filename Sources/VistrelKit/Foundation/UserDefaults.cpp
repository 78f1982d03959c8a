#include "VistrelKit/Foundation/UserDefaults.h"

#include "VistrelKit/Foundation/DefaultsFile.h"
#include "VistrelKit/Foundation/DefaultsFileWriter.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/FolderHandle.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vistrel {

QString UserDefaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vistrel/defaults.json");
}

UserDefaults& UserDefaults::standard() {
    static const std::unique_ptr<UserDefaults> defaults = open(standardFilePath());
    return *defaults;
}

std::unique_ptr<UserDefaults> UserDefaults::open(const QString& filePath) {
    DefaultsFile::Contents contents = DefaultsFile::load(filePath);
    return std::unique_ptr<UserDefaults>(
        new UserDefaults(filePath, std::move(contents.values), contents.refusal));
}

std::unique_ptr<UserDefaults> UserDefaults::inMemory() {
    return std::unique_ptr<UserDefaults>(new UserDefaults(QString(), {}, std::nullopt));
}

UserDefaults::UserDefaults(QString filePath, UserDefaultsObject values,
                           std::optional<UserDefaultsFailure> refusal)
    : m_filePath(std::move(filePath))
    , m_refusal(refusal)
    , m_writer(m_filePath.isEmpty() || m_refusal
                   ? nullptr
                   : std::make_shared<DefaultsFileWriter>(
                         m_filePath, [this](const UserDefaultsError&) { noteSaveFailure(); }))
    , m_values(std::move(values)) {
}

int UserDefaults::removeStaleTemporaries() const {
    if (m_filePath.isEmpty())
        return 0;
    const auto folder = FolderHandle::open(QFileInfo(m_filePath).path());
    return folder ? folder->removeOlderThan(m_openedAt, FileIO::isTemporaryName) : 0;
}

void UserDefaults::noteSaveFailure() {
    if (!m_toldSaveFailure.exchange(true))
        emit saveFailed();
}

UserDefaults::~UserDefaults() {
    if (m_writer)
        (void)m_writer->flush();
}

std::optional<UserDefaultsValue> UserDefaults::value(const QString& key) const {
    const std::lock_guard lock(m_mutex);
    for (const UserDefaultsObject* domain : {&m_values, &m_registered}) {
        if (const auto found = domain->find(key); found != domain->end())
            return found->second;
    }
    return std::nullopt;
}

template <class T>
std::optional<T> UserDefaults::valueOfKind(const QString& key) const {
    const auto found = value(key);
    const T* typed = found ? found->as<T>() : nullptr;
    return typed ? std::optional<T>(*typed) : std::nullopt;
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    return valueOfKind<bool>(key);
}

std::optional<qint64> UserDefaults::integer(const QString& key) const {
    return valueOfKind<qint64>(key);
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    return valueOfKind<double>(key);
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    return valueOfKind<QString>(key);
}

std::optional<QStringList> UserDefaults::stringList(const QString& key) const {
    return valueOfKind<QStringList>(key);
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    return valueOfKind<QByteArray>(key);
}

std::optional<UserDefaultsObject> UserDefaults::object(const QString& key) const {
    return valueOfKind<UserDefaultsObject>(key);
}

void UserDefaults::registerDefaults(const UserDefaultsObject& defaults) {
    const std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : defaults)
        m_registered.insert_or_assign(key, value);
}

Result<void, UserDefaultsError> UserDefaults::set(const QString& key, UserDefaultsValue value) {
    return store(key, std::move(value));
}

Result<void, UserDefaultsError> UserDefaults::remove(const QString& key) {
    return store(key, std::nullopt);
}

Result<void, UserDefaultsError> UserDefaults::store(const QString& key,
                                                    std::optional<UserDefaultsValue> value) {
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_values.find(key);
        const bool unchanged =
            value ? found != m_values.end() && found->second == *value : found == m_values.end();
        if (unchanged)
            return {};
        UserDefaultsObject next = m_values;
        if (value)
            next.insert_or_assign(key, *value);
        else
            next.erase(key);
        // Refuses what could not be saved before anything changes.
        if (const auto encoded = DefaultsFile::encode(next); !encoded)
            return failure(encoded.error());
        m_values = std::move(next);
        // Queued under the lock, so that the file gets the changes in their order.
        if (m_writer)
            m_writer->change(key, std::move(value));
    }
    emit valueChanged(key);
    if (m_refusal) {
        noteSaveFailure();
        return failure(UserDefaultsError{*m_refusal});
    }
    return {};
}

Result<void, UserDefaultsError> UserDefaults::flush() {
    if (m_refusal)
        return failure(UserDefaultsError{*m_refusal});
    return m_writer ? m_writer->flush() : Result<void, UserDefaultsError>();
}

} // namespace vistrel
