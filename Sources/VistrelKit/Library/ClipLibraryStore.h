#pragma once

#include "VistrelKit/Library/DocumentStoreError.h"
#include "VistrelKit/Library/LibraryEntry.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"

#include <QDateTime>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace vistrel {

// What library maintenance needs of the clip store: its clips as entries and the two
// retention steps, each of which re-reads the clip and leaves a leased or kept one alone.
class ClipLibraryStore {
public:
    template <class T>
    using StoreResult = Result<T, DocumentStoreError>;

    virtual ~ClipLibraryStore() = default;

    // One entry per stored clip, trash included, in the store's listing order.
    virtual Task<StoreResult<std::vector<LibraryEntry>>> libraryEntries() = 0;
    // The bytes of the regular files under the clip store's folder.
    virtual Task<StoreResult<std::int64_t>> storageBytes() = 0;
    // Whether the clip, unkept, outside the trash and modified before `cutoff`, was trashed.
    virtual Task<StoreResult<bool>> expireForLibrary(QUuid id, QDateTime cutoff) = 0;
    // Whether the trashed, unkept clip's folder went to the desktop's trash.
    virtual Task<StoreResult<bool>> trashForLibrary(QUuid id) = 0;
};

} // namespace vistrel
