#pragma once

#include "VistrelKit/Foundation/UserDefaultsError.h"
#include "VistrelKit/Foundation/UserDefaultsValue.h"
#include "VistrelKit/Runtime/Result.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace vistrel {

class DefaultsFileWriter;

// The user's settings by key, each with its kind kept (QSettings' INI files lose kinds: a
// one-element list reads back as text). Stored in one JSON file: a change is in effect at once
// and reaches the file shortly after, written atomically off the caller's thread (so a slider
// bound to a setting never waits for the disk), together with the changes made meanwhile.
// Several settings objects and processes may share one file: each write takes the file's lock
// and changes only the keys changed through this object. Registered defaults answer for keys
// without a stored value and are never written. Thread-safe. A file that cannot be decoded is
// renamed to "<name>.corrupt" and the settings start empty; a file of a newer version, or one
// that cannot be read, is never overwritten: changes then last until the process ends and every
// change reports why it cannot be saved.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // "$XDG_CONFIG_HOME/Vistrel/defaults.json", "~/.config/Vistrel/defaults.json" without it.
    static QString standardFilePath();

    static std::unique_ptr<UserDefaults> open(const QString& filePath);
    // The standard file's settings, opened at first use, for parts that take no settings of
    // their own; one instance, so that their changes never overwrite each other.
    static UserDefaults& standard();
    // Private settings that touch no file, for self-checks and tests.
    static std::unique_ptr<UserDefaults> inMemory();
    // Writes what is not saved yet.
    ~UserDefaults() override;

    // Empty for in-memory settings.
    QString filePath() const { return m_filePath; }
    // Removes what a copy killed while writing the file left beside it: temporaries from before
    // these settings were opened. For the copy that holds the single instance, once at launch;
    // returns how many went.
    int removeStaleTemporaries() const;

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
    // refused as invalid or too large, which changes nothing. A failure to write the file comes
    // later, from flush().
    Result<void, UserDefaultsError> set(const QString& key, UserDefaultsValue value);
    Result<void, UserDefaultsError> remove(const QString& key);

    // Writes the changes not saved yet on the calling thread, and reports why the last write
    // failed, if it did (the changes stay queued for the next one). Called at quit.
    Result<void, UserDefaultsError> flush();

signals:
    // After the stored value of a key changed, from the thread that changed it.
    void valueChanged(const QString& key);
    // Once, when the first change cannot be saved (the file refused, or a write failed); from
    // the thread that found out. Changes stay in effect for this process.
    void saveFailed();

private:
    UserDefaults(QString filePath, UserDefaultsObject values,
                 std::optional<UserDefaultsFailure> refusal);

    template <class T>
    std::optional<T> valueOfKind(const QString& key) const;
    void noteSaveFailure();
    Result<void, UserDefaultsError> store(const QString& key,
                                          std::optional<UserDefaultsValue> value);

    const QString m_filePath;
    const QDateTime m_openedAt = QDateTime::currentDateTimeUtc();
    // Why the file must not be written, when it must not.
    const std::optional<UserDefaultsFailure> m_refusal;
    // Null for in-memory settings and a file that must not be written.
    const std::shared_ptr<DefaultsFileWriter> m_writer;
    mutable std::mutex m_mutex;
    UserDefaultsObject m_values;
    UserDefaultsObject m_registered;
    std::atomic<bool> m_toldSaveFailure = false;
};

} // namespace vistrel
