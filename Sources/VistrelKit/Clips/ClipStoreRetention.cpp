// The store's side of the library's retention run, and its size.

#include "VistrelKit/Clips/ClipStore.h"

#include "VistrelKit/Library/LibraryFiles.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel {

namespace {

// Regular files below the folder; hidden names (adoption folders among them) are skipped with
// their contents, and links are never followed.
std::int64_t visibleFileBytes(const QString& folder) {
    std::int64_t bytes = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        checkCancellation();
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            bytes += visibleFileBytes(entry.filePath());
        else if (entry.isFile())
            bytes += entry.size();
    }
    return bytes;
}

} // namespace

ClipStore::StoreResult<std::int64_t> ClipStore::storageBytesNow() const {
    return visibleFileBytes(root());
}

Task<ClipStore::StoreResult<std::int64_t>> ClipStore::storageBytes() {
    co_await resumeOn(m_executor);
    co_return storageBytesNow();
}

Task<ClipStore::StoreResult<void>> ClipStore::moveTrashToFinder() {
    co_await resumeOn(m_executor);
    auto documents = readableClips("emptying the trash");
    if (!documents)
        co_return failure(documents.error());
    for (const ClipDocument& document : *documents) {
        if (!document.trashedAt || document.kept || isLeased(document.id))
            continue;
        if (auto moved = m_trashMover(m_root.pathOf(folderName(document.id))); !moved)
            co_return failure(moved.error());
    }
    co_return {};
}

Task<ClipStore::StoreResult<std::vector<LibraryEntry>>> ClipStore::libraryEntries() {
    co_await resumeOn(m_executor);
    auto documents = readableClips("library maintenance");
    if (!documents)
        co_return failure(documents.error());
    std::vector<LibraryEntry> entries;
    entries.reserve(documents->size());
    for (const ClipDocument& document : *documents) {
        auto bytes = LibraryFiles::bytesAt(m_root.pathOf(folderName(document.id)));
        if (!bytes)
            co_return failure(bytes.error());
        entries.push_back({.kind = LibraryEntry::Kind::clip,
                           .id = document.id,
                           .createdAt = document.createdAt,
                           .modifiedAt = document.modifiedAt,
                           .bytes = *bytes,
                           .kept = document.kept,
                           .trashed = document.trashedAt.has_value(),
                           .isProtected = isLeased(document.id)});
    }
    co_return entries;
}

Task<ClipStore::StoreResult<bool>> ClipStore::expireForLibrary(QUuid id, QDateTime cutoff) {
    co_await resumeOn(m_executor);
    if (isLeased(id))
        co_return false;
    auto stored = storedMetadataNow(id);
    if (!stored)
        co_return failure(stored.error());
    const ClipDocument& document = stored->document;
    if (document.kept || document.trashedAt || !(document.modifiedAt < cutoff))
        co_return false;
    if (auto trashed = setTrashedNow(id, true); !trashed)
        co_return failure(trashed.error());
    co_return true;
}

Task<ClipStore::StoreResult<bool>> ClipStore::trashForLibrary(QUuid id) {
    co_await resumeOn(m_executor);
    if (isLeased(id))
        co_return false;
    auto stored = storedMetadataNow(id);
    if (!stored)
        co_return failure(stored.error());
    if (stored->document.kept || !stored->document.trashedAt)
        co_return false;
    if (auto moved = m_trashMover(m_root.pathOf(folderName(id))); !moved)
        co_return failure(moved.error());
    co_return true;
}

} // namespace vistrel
