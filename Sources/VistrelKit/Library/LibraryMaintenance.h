#pragma once

#include "VistrelKit/Library/ClipLibraryStore.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Library/StorageReport.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace vistrel {

// Retention over the whole library, shots and clips under one byte limit: items not modified
// for `days` go into their store's trash, then trashed items go to the desktop's trash,
// oldest created first, while the library is over the limit (or all of them when emptying the
// trash). Kept and protected items are never expired or moved.
namespace LibraryMaintenance {

enum class Mode {
    retention,  // the age pass, then the size pass while over the limit
    emptyTrash, // every trashed, unkept, unprotected item, whatever the limit
};

struct Run {
    // Shots the caller protects besides those the store has open or held.
    QSet<QUuid> protectedImages;
    std::optional<int> days;
    // Counts toward the size and is never touched (the staged recordings).
    std::optional<QString> extraRoot;
    std::int64_t limit = StorageReport::defaultLimit;
    Mode mode = Mode::retention;
    QDateTime now = QDateTime::currentDateTimeUtc();
};

Task<Result<StorageReport, DocumentStoreError>> run(DocumentStore& images, ClipLibraryStore& clips,
                                                    Run run);

} // namespace LibraryMaintenance

} // namespace vistrel
