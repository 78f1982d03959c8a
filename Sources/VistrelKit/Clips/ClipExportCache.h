#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipExportOptions.h"
#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace vistrel {

// Recent export results, so that exporting the same range with the same options again is a
// copy. Its folder is private to this user and this process (exports are recordings, and the
// temporary folder is shared): under XDG_RUNTIME_DIR, or made 0700 in the temporary folder and
// checked before every use. Entries are 0600, named by the digest of what they were made from,
// and evicted oldest first beyond 64 MiB. Used by one export at a time; it takes no lock.
class ClipExportCache {
public:
    static constexpr std::int64_t budgetBytes = 64 * 1024 * 1024;

    // Copies a file to a new path that must not exist yet, readable by this user alone.
    using CopyFile = std::function<Result<void, FileError>(const QString& from, const QString& to)>;

    explicit ClipExportCache(QString folder, CopyFile copy = &copyPrivately);

    // "Vistrel-ClipExports-" and a UUID drawn once per process, in the runtime folder or the
    // temporary one.
    static QString defaultFolder();
    // The entry's name for an export of the document with the options.
    static QString entryName(const ClipDocument& document, const ClipExportOptions& options);
    static Result<void, FileError> copyPrivately(const QString& from, const QString& to);

    const QString& folder() const { return m_folder; }

    // The path of the stored entry, now the newest; none when there is none or the folder is
    // not ours.
    std::optional<QString> entry(const QString& name) const;
    // Stores a copy of an exported file as the entry, evicting the oldest entries first so that
    // the folder stays within the budget; a file larger than the budget is not stored. The copy
    // gets its name only once complete, and an existing entry is left as it is.
    Result<void, FileError> store(const QString& exported, const QString& name) const;
    // Removes the folder with everything in it; failures are ignored.
    void clear() const;

private:
    Result<void, FileError> ensureFolder() const;
    bool isOwnFolder() const;
    Result<void, FileError> evict(std::int64_t incomingBytes) const;

    QString m_folder;
    CopyFile m_copy;
};

} // namespace vistrel
