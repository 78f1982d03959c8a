// The store's storage measures and retention passes.

#include "VistrelKit/Library/DocumentStore.h"

#include "VistrelKit/Library/LibraryFiles.h"

#include <algorithm>

namespace vistrel {

namespace {

QString folderName(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::vector<ShotDocument> oldestCreatedFirst(std::vector<ShotDocument> documents) {
    std::stable_sort(documents.begin(), documents.end(),
                     [](const ShotDocument& first, const ShotDocument& second) {
                         return first.createdAt < second.createdAt;
                     });
    return documents;
}

QDateTime cutoffOf(const QDateTime& now, int days) {
    return now.addMSecs(-std::int64_t(days) * 86'400'000);
}

} // namespace

DocumentStore::StoreResult<DocumentStore::StorageSizes> DocumentStore::storageSizes() const {
    VISTREL_TRY(const QStringList names, LibraryFiles::entries(root()));
    StorageSizes measured;
    for (const QString& name : names) {
        // One folder that cannot be read must not stop retention for the whole library.
        const auto bytes = LibraryFiles::itemBytes(root() + QLatin1Char('/') + name);
        if (bytes)
            measured.sizes.insert(name, *bytes);
        else
            ++measured.unreadable;
    }
    return measured;
}

DocumentStore::StoreResult<std::int64_t> DocumentStore::storageBytesNow() const {
    VISTREL_TRY(const auto measured, storageSizes());
    std::int64_t total = 0;
    for (const std::int64_t bytes : measured.sizes)
        total += bytes;
    return total;
}

DocumentStore::StoreResult<StorageReport>
DocumentStore::storageReportNow(const QSet<QUuid>& protectedIDs, std::int64_t limit) {
    VISTREL_TRY(const auto measured, storageSizes());
    VISTREL_TRY(const auto documents, listNow(Trash::included));
    const QHash<QString, std::int64_t>& sizes = measured.sizes;
    StorageReport report{.limit = limit, .unreadableItems = measured.unreadable};
    for (const std::int64_t bytes : sizes)
        report.bytes += bytes;
    for (const ShotDocument& document : documents) {
        const std::int64_t size = sizes.value(folderName(document.id), 0);
        if (document.kept || protectedIDs.contains(document.id))
            report.protectedBytes += size;
        else if (document.trashedAt)
            report.reclaimableBytes += size;
    }
    return report;
}

Task<DocumentStore::StoreResult<std::int64_t>> DocumentStore::storageBytes() {
    co_await resumeOn(m_executor);
    co_return storageBytesNow();
}

Task<DocumentStore::StoreResult<StorageReport>>
DocumentStore::storageReport(QSet<QUuid> protectedIDs, std::int64_t limit) {
    co_await resumeOn(m_executor);
    co_return storageReportNow(protectedIDs, limit);
}

DocumentStore::StoreResult<ShotDocument> DocumentStore::movedIntoTrash(const QUuid& id) {
    return changed(
        id, [](ShotDocument& document) { document.trashedAt = QDateTime::currentDateTimeUtc(); });
}

Task<DocumentStore::StoreResult<StorageReport>> DocumentStore::maintain(QSet<QUuid> protectedIDs,
                                                                        std::optional<int> days,
                                                                        std::int64_t limit,
                                                                        QDateTime now) {
    co_await resumeOn(m_executor);
    const QSet<QUuid> protectedNow = protectedWith(protectedIDs);
    auto documents = listNow(Trash::included);
    if (!documents)
        co_return failure(documents.error());
    if (auto first = storageReportNow(protectedNow, limit); !first)
        co_return first;
    StorageReport counters{.limit = limit};

    if (days) {
        const QDateTime cutoff = cutoffOf(now, *days);
        for (const ShotDocument& document : *documents) {
            if (document.trashedAt || document.kept || protectedNow.contains(document.id) ||
                document.modifiedAt >= cutoff)
                continue;
            if (movedIntoTrash(document.id))
                ++counters.movedToTrash;
            else
                ++counters.failedMoves;
        }
    }

    auto bytes = storageBytesNow();
    if (!bytes)
        co_return failure(bytes.error());
    if (*bytes > limit) {
        auto listed = listNow(Trash::included);
        if (!listed)
            co_return failure(listed.error());
        for (const ShotDocument& document : oldestCreatedFirst(*std::move(listed))) {
            if (*bytes <= limit)
                break;
            if (!document.trashedAt || document.kept || protectedNow.contains(document.id))
                continue;
            if (!m_trashMover(folder(document.id))) {
                ++counters.failedMoves;
                continue;
            }
            if (auto measured = storageBytesNow()) {
                bytes = measured;
                ++counters.movedToFinderTrash;
            } else {
                ++counters.failedMoves;
            }
        }
    }

    auto report = storageReportNow(protectedNow, limit);
    if (report) {
        report->movedToTrash = counters.movedToTrash;
        report->movedToFinderTrash = counters.movedToFinderTrash;
        report->failedMoves = counters.failedMoves;
    }
    co_return report;
}

Task<DocumentStore::StoreResult<StorageReport>>
DocumentStore::moveTrashToFinder(QSet<QUuid> protectedIDs) {
    co_await resumeOn(m_executor);
    const QSet<QUuid> protectedNow = protectedWith(protectedIDs);
    auto first = storageReportNow(protectedNow, StorageReport::defaultLimit);
    if (!first)
        co_return first;
    auto documents = listNow(Trash::included);
    if (!documents)
        co_return failure(documents.error());
    StorageReport counters;
    for (const ShotDocument& document : *documents) {
        // Kept shots stay in the application trash, as retention and the storage report
        // treat them.
        if (!document.trashedAt || document.kept || protectedNow.contains(document.id))
            continue;
        if (m_trashMover(folder(document.id)))
            ++counters.movedToFinderTrash;
        else
            ++counters.failedMoves;
    }
    auto report = storageReportNow(protectedNow, first->limit);
    if (report) {
        report->movedToFinderTrash = counters.movedToFinderTrash;
        report->failedMoves = counters.failedMoves;
    }
    co_return report;
}

DocumentStore::StoreResult<LibraryInventory>
DocumentStore::libraryInventoryNow(const QSet<QUuid>& protectedIDs) {
    const QSet<QUuid> protectedNow = protectedWith(protectedIDs);
    VISTREL_TRY(const auto measured, storageSizes());
    VISTREL_TRY(const auto documents, listNow(Trash::included));
    const QHash<QString, std::int64_t>& sizes = measured.sizes;
    LibraryInventory inventory{.unreadableItems = measured.unreadable};
    for (const std::int64_t bytes : sizes)
        inventory.bytes += bytes;
    for (const ShotDocument& document : documents)
        inventory.entries.push_back({.kind = LibraryEntry::Kind::image,
                                     .id = document.id,
                                     .createdAt = document.createdAt,
                                     .modifiedAt = document.modifiedAt,
                                     .bytes = sizes.value(folderName(document.id), 0),
                                     .kept = document.kept,
                                     .trashed = document.trashedAt.has_value(),
                                     .isProtected = protectedNow.contains(document.id)});
    return inventory;
}

Task<DocumentStore::StoreResult<LibraryInventory>>
DocumentStore::libraryInventory(QSet<QUuid> protectedIDs) {
    co_await resumeOn(m_executor);
    co_return libraryInventoryNow(protectedIDs);
}

Task<DocumentStore::StoreResult<std::vector<LibraryEntry>>>
DocumentStore::libraryEntries(QSet<QUuid> protectedIDs) {
    co_await resumeOn(m_executor);
    auto inventory = libraryInventoryNow(protectedIDs);
    if (!inventory)
        co_return failure(inventory.error());
    co_return std::move(inventory->entries);
}

Task<DocumentStore::StoreResult<bool>> DocumentStore::expireForLibrary(QUuid id, QDateTime cutoff,
                                                                       QSet<QUuid> protectedIDs) {
    co_await resumeOn(m_executor);
    if (protectedWith(protectedIDs).contains(id))
        co_return false;
    auto document = m_manifests.document(id);
    if (!document)
        co_return failure(document.error());
    if (document->kept || document->trashedAt || document->modifiedAt >= cutoff)
        co_return false;
    if (auto moved = movedIntoTrash(id); !moved)
        co_return failure(moved.error());
    co_return true;
}

Task<DocumentStore::StoreResult<bool>> DocumentStore::trashForLibrary(QUuid id,
                                                                      QSet<QUuid> protectedIDs) {
    co_await resumeOn(m_executor);
    if (protectedWith(protectedIDs).contains(id))
        co_return false;
    auto document = m_manifests.document(id);
    if (!document)
        co_return failure(document.error());
    if (document->kept || !document->trashedAt)
        co_return false;
    if (auto moved = m_trashMover(folder(id)); !moved)
        co_return failure(moved.error());
    co_return true;
}

} // namespace vistrel
