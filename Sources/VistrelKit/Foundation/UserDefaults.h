#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/UserDefaultsValue.h"
#include "VistrelKit/Runtime/Result.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace vistrel {

enum class UserDefaultsFailure {
    invalidValue,       // a number that is not finite
    tooLarge,           // the settings would no longer fit the size their file is read with
    unsupportedVersion, // the file was written by a newer version; it is left as it is
    unreadable,         // the file could not be read or set aside; it is left as it is
    writeFailed,
};

struct UserDefaultsError {
    UserDefaultsFailure failure = UserDefaultsFailure::writeFailed;
    std::optional<FileError> file; // the file operation that failed, where one did

    bool operator==(const UserDefaultsError&) const = default;
};

// The user's settings by key, each with its kind kept (QSettings' INI files lose kinds: a
// one-element list reads back as text). Stored in one JSON file, rewritten atomically after every
// change; registered defaults answer for keys without a stored value and are never written.
// Thread-safe. A file that cannot be decoded is renamed to "<name>.corrupt" and the settings
// start empty; a file of a newer version, or one that cannot be read, is never overwritten:
// changes then last until the process ends and every save reports why it was refused.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // "$XDG_CONFIG_HOME/Vistrel/defaults.json", "~/.config/Vistrel/defaults.json" without it.
    static QString standardFilePath();

    static std::unique_ptr<UserDefaults> open(const QString& filePath);
    // Private settings that touch no file, for self-checks and tests.
    static std::unique_ptr<UserDefaults> inMemory();

    // Empty for in-memory settings.
    QString filePath() const { return m_filePath; }

    // The stored value, else the registered one.
    std::optional<UserDefaultsValue> value(const QString& key) const;
    // The value when it is of the kind asked for; a value of another kind answers nothing.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<UserDefaultsObject> object(const QString& key) const;

    // Adds to the registered defaults, replacing earlier registrations of the same keys.
    void registerDefaults(const UserDefaultsObject& defaults);

    // A change stays in effect for this process even when it cannot be saved, except a value
    // refused as invalid or too large, which changes nothing.
    Result<void, UserDefaultsError> set(const QString& key, UserDefaultsValue value);
    Result<void, UserDefaultsError> remove(const QString& key);

signals:
    // After the stored value of a key changed, from the thread that changed it.
    void valueChanged(const QString& key);

private:
    UserDefaults(QString filePath, UserDefaultsObject values,
                 std::optional<UserDefaultsFailure> refusal);

    template <class T>
    std::optional<T> valueOfKind(const QString& key) const;
    Result<void, UserDefaultsError> store(const QString& key,
                                          std::optional<UserDefaultsValue> value);
    Result<void, UserDefaultsError> save(const QByteArray& encoded) const;

    const QString m_filePath;
    // Why the file must not be written, when it must not.
    const std::optional<UserDefaultsFailure> m_refusal;
    mutable std::mutex m_mutex;
    UserDefaultsObject m_values;
    UserDefaultsObject m_registered;
};

} // namespace vistrel
