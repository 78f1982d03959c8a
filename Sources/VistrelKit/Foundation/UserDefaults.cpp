#include "VistrelKit/Foundation/UserDefaults.h"

#include "VistrelKit/Foundation/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

namespace vistrel {

namespace {

constexpr std::int64_t fileVersion = 1;
constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

// What a decodable file holds: its settings, or why it must be left alone.
struct FileContents {
    UserDefaultsObject values;
    std::optional<UserDefaultsFailure> refusal;
};

Result<QByteArray, UserDefaultsError> encode(const UserDefaultsObject& values) {
    const Json file = {{"version", fileVersion},
                       {"values", UserDefaultsValue::objectToJson(values)}};
    auto bytes = JsonText::serialize(file);
    if (!bytes)
        return failure(UserDefaultsError{UserDefaultsFailure::invalidValue});
    if (bytes->size() > maximumFileBytes)
        return failure(UserDefaultsError{UserDefaultsFailure::tooLarge});
    return *std::move(bytes);
}

// None when the file is damaged.
std::optional<FileContents> decode(QByteArrayView bytes) {
    const auto parsed = JsonText::parse(bytes);
    if (!parsed)
        return std::nullopt;
    auto contents = decodeJson([&] {
        const std::int64_t version = readInt64(requiredField(*parsed, "version"));
        if (version > fileVersion)
            return FileContents{{}, UserDefaultsFailure::unsupportedVersion};
        if (version < fileVersion)
            throw JsonDecodeError("unknown version");
        return FileContents{UserDefaultsValue::objectFromJson(requiredField(*parsed, "values")),
                            std::nullopt};
    });
    return contents ? std::optional(std::move(contents).value()) : std::nullopt;
}

// Keeps a damaged file for the user to inspect (replacing an older damaged copy); a file that
// cannot be moved aside is left and never overwritten.
FileContents setAside(const QString& filePath) {
    const QByteArray from = QFile::encodeName(filePath);
    const QByteArray to = QFile::encodeName(filePath + QStringLiteral(".corrupt"));
    if (std::rename(from.constData(), to.constData()) != 0)
        return {{}, UserDefaultsFailure::unreadable};
    return {};
}

FileContents load(const QString& filePath) {
    const auto bytes =
        FileIO::readBounded(filePath, maximumFileBytes, FileIO::SymbolicLink::followed);
    if (!bytes) {
        const FileError& error = bytes.error();
        // No file yet, or a path on which none can exist: nothing to keep.
        if (error.failure == FileFailure::cannotOpen &&
            (error.code == ENOENT || error.code == ENOTDIR))
            return {};
        if (error.failure == FileFailure::unexpectedSize)
            return setAside(filePath);
        return {{}, UserDefaultsFailure::unreadable};
    }
    auto contents = decode(*bytes);
    return contents ? *std::move(contents) : setAside(filePath);
}

} // namespace

QString UserDefaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vistrel/defaults.json");
}

std::unique_ptr<UserDefaults> UserDefaults::open(const QString& filePath) {
    FileContents contents = load(filePath);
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
    , m_values(std::move(values)) {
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
    Result<void, UserDefaultsError> saved;
    {
        // Saving under the lock keeps the file in the order of the changes.
        const std::lock_guard lock(m_mutex);
        const auto found = m_values.find(key);
        const bool unchanged =
            value ? found != m_values.end() && found->second == *value : found == m_values.end();
        if (unchanged)
            return {};
        UserDefaultsObject next = m_values;
        if (value)
            next.insert_or_assign(key, *std::move(value));
        else
            next.erase(key);
        VISTREL_TRY(const QByteArray encoded, encode(next));
        m_values = std::move(next);
        saved = save(encoded);
    }
    emit valueChanged(key);
    return saved;
}

Result<void, UserDefaultsError> UserDefaults::save(const QByteArray& encoded) const {
    if (m_filePath.isEmpty())
        return {};
    if (m_refusal)
        return failure(UserDefaultsError{*m_refusal});
    // A missing folder makes the write fail, and that failure says more than mkpath's.
    QDir().mkpath(QFileInfo(m_filePath).path());
    if (auto written = FileIO::writeAtomically(m_filePath, encoded); !written)
        return failure(UserDefaultsError{UserDefaultsFailure::writeFailed, written.error()});
    return {};
}

} // namespace vistrel
