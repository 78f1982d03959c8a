#include "VistrelKit/Library/LibraryMaintenance.h"

#include "VistrelKit/Library/LibraryFiles.h"

#include <algorithm>

namespace vistrel::LibraryMaintenance {

namespace {

using Error = DocumentStoreError;

struct Inventory {
    std::vector<LibraryEntry> entries;
    std::int64_t bytes = 0;
    std::int64_t unreadableItems = 0;
};

Result<std::int64_t, Error> extraBytes(const Run& run) {
    if (!run.extraRoot)
        return std::int64_t(0);
    auto bytes = LibraryFiles::bytesAt(*run.extraRoot);
    if (!bytes)
        return failure(bytes.error());
    return *bytes;
}

Task<Result<Inventory, Error>> inventoryOf(DocumentStore& images, ClipLibraryStore& clips,
                                           const Run& run) {
    auto shots = co_await images.libraryInventory(run.protectedImages);
    if (!shots)
        co_return failure(shots.error());
    auto clipEntries = co_await clips.libraryEntries();
    if (!clipEntries)
        co_return failure(clipEntries.error());
    auto clipBytes = co_await clips.storageBytes();
    if (!clipBytes)
        co_return failure(clipBytes.error());
    auto extra = extraBytes(run);
    if (!extra)
        co_return failure(extra.error());
    Inventory inventory{std::move(shots->entries), shots->bytes + *clipBytes + *extra,
                        shots->unreadableItems};
    inventory.entries.insert(inventory.entries.end(), clipEntries->begin(), clipEntries->end());
    co_return inventory;
}

Task<Result<std::int64_t, Error>> measured(DocumentStore& images, ClipLibraryStore& clips,
                                           const Run& run) {
    auto shotBytes = co_await images.storageBytes();
    if (!shotBytes)
        co_return failure(shotBytes.error());
    auto clipBytes = co_await clips.storageBytes();
    if (!clipBytes)
        co_return failure(clipBytes.error());
    auto extra = extraBytes(run);
    if (!extra)
        co_return failure(extra.error());
    co_return *shotBytes + *clipBytes + *extra;
}

bool isRemovable(const LibraryEntry& entry) {
    return entry.trashed && !entry.kept && !entry.isProtected;
}

} // namespace

Task<Result<StorageReport, DocumentStoreError>> run(DocumentStore& images, ClipLibraryStore& clips,
                                                    Run run) {
    StorageReport report{.limit = run.limit};
    auto inventory = co_await inventoryOf(images, clips, run);
    if (!inventory)
        co_return failure(inventory.error());

    if (run.mode == Mode::retention && run.days) {
        const QDateTime cutoff = run.now.addMSecs(-std::int64_t(*run.days) * 86'400'000);
        for (const LibraryEntry& entry : inventory->entries) {
            if (entry.trashed || entry.kept || entry.isProtected || entry.modifiedAt >= cutoff)
                continue;
            const auto expired =
                entry.kind == LibraryEntry::Kind::image
                    ? co_await images.expireForLibrary(entry.id, cutoff, run.protectedImages)
                    : co_await clips.expireForLibrary(entry.id, cutoff);
            if (!expired)
                ++report.failedMoves;
            else if (*expired)
                ++report.movedToTrash;
        }
        if (report.movedToTrash > 0 || report.failedMoves > 0) {
            inventory = co_await inventoryOf(images, clips, run);
            if (!inventory)
                co_return failure(inventory.error());
        }
    }

    std::vector<LibraryEntry> candidates;
    std::copy_if(inventory->entries.begin(), inventory->entries.end(),
                 std::back_inserter(candidates), isRemovable);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LibraryEntry& first, const LibraryEntry& second) {
                         return first.createdAt < second.createdAt;
                     });
    std::int64_t bytes = inventory->bytes;
    for (const LibraryEntry& entry : candidates) {
        if (run.mode == Mode::retention && bytes <= run.limit)
            continue;
        const auto moved = entry.kind == LibraryEntry::Kind::image
                               ? co_await images.trashForLibrary(entry.id, run.protectedImages)
                               : co_await clips.trashForLibrary(entry.id);
        if (!moved) {
            ++report.failedMoves;
            continue;
        }
        if (!*moved)
            continue;
        ++report.movedToFinderTrash;
        if (run.mode == Mode::retention) {
            if (auto now = co_await measured(images, clips, run))
                bytes = *now;
            else
                ++report.failedMoves;
        }
    }

    inventory = co_await inventoryOf(images, clips, run);
    if (!inventory)
        co_return failure(inventory.error());
    report.bytes = inventory->bytes;
    report.unreadableItems = inventory->unreadableItems;
    for (const LibraryEntry& entry : inventory->entries) {
        if (entry.isProtected || entry.kept)
            report.protectedBytes += entry.bytes;
        else if (entry.trashed)
            report.reclaimableBytes += entry.bytes;
    }
    co_return report;
}

} // namespace vistrel::LibraryMaintenance
