#pragma once

#include "VistrelKit/Foundation/UserDefaultsError.h"
#include "VistrelKit/Foundation/UserDefaultsValue.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vistrel {

// Saves one settings object's changes to its file, off the thread that made them. Changes are
// collected by key, the latest value of each winning, and written together by one job on the
// blocking-I/O pool. Each write holds "<file>.lock" (flock), reads the file again and applies
// only the keys changed here, so that writers of one file (other processes, other settings
// objects of this one) keep each other's changes. Thread-safe.
class DefaultsFileWriter : public std::enable_shared_from_this<DefaultsFileWriter> {
public:
    // Told, from the writing thread, of each write that fails after one that did not.
    using FailureHandler = std::function<void(const UserDefaultsError&)>;

    explicit DefaultsFileWriter(QString filePath, FailureHandler onFailure = {});

    // Queues the key's new value (none: removed) and makes sure a write follows.
    void change(const QString& key, std::optional<UserDefaultsValue> value);

    // Writes what is queued on the calling thread, after the write in progress, and reports
    // why the last write failed, if it did. Failed changes stay queued for the next write.
    Result<void, UserDefaultsError> flush();

private:
    using Changes = std::map<QString, std::optional<UserDefaultsValue>>;

    void writeQueued();
    Result<void, UserDefaultsError> write(const Changes& changes) const;

    const QString m_filePath;
    const FailureHandler m_onFailure;
    std::mutex m_writing; // one write at a time, in the order of the changes
    std::mutex m_mutex;   // guards what follows
    Changes m_queued;
    bool m_scheduled = false;
    std::optional<UserDefaultsError> m_failure;
};

} // namespace vistrel
