#include "App/Shot/LibraryShotStore.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Library/LibraryMaintenance.h"

#include <QDateTime>
#include <QDir>

namespace vistrel {

namespace {

template <class T>
T valueOrThrow(Result<T, DocumentStoreError> result) {
    if (!result)
        throw OutputError(errorDescription(result.error()));
    if constexpr (!std::is_void_v<T>)
        return std::move(result).value();
}

} // namespace

LibraryShotStore::LibraryShotStore(std::shared_ptr<DocumentStore> store,
                                   std::shared_ptr<ClipStore> clips, QString stagingFolder)
    : m_store(std::move(store))
    , m_clips(std::move(clips))
    , m_stagingFolder(std::move(stagingFolder)) {
}

Task<void> LibraryShotStore::checkpoint(RenderSnapshot snapshot) {
    valueOrThrow(co_await m_store->checkpoint(std::move(snapshot)));
}

Task<RenderSnapshot> LibraryShotStore::loadSnapshot(QUuid id) {
    co_return valueOrThrow(co_await m_store->loadSnapshot(id));
}

Task<void> LibraryShotStore::acceptProject(ImportedProject project) {
    valueOrThrow(co_await m_store->acceptProject(std::move(project)));
}

Task<ShotDocument> LibraryShotStore::metadata(QUuid id) {
    co_return valueOrThrow(co_await m_store->metadata(id));
}

Task<QSet<QUuid>> LibraryShotStore::storedIDs() {
    co_return valueOrThrow(co_await m_store->storedIDs());
}

Task<void> LibraryShotStore::recoverOnce() {
    // The first pass of a launch; what it cannot clear waits for the next launch.
    if (m_recovered)
        co_return;
    m_recovered = true;
    if (const auto cleared = co_await m_store->clearDebris();
        cleared && *cleared != DocumentStore::DebrisCleared{})
        qInfo("vistrel: library upkeep removed %d temporary files and %d incomplete shots, "
              "recovered %d shots",
              cleared->removedTemporaries, cleared->removedFolders, cleared->adoptedShots);
    if (m_clips) {
        // Before anything adopts new recordings, so that no adoption of ours is mistaken for
        // an abandoned one (the owner test would spare it anyway).
        if (const auto recovery = co_await m_clips->recoverPendingAdoptions(); !recovery)
            qWarning("vistrel: interrupted clip adoptions could not be looked for: %s",
                     qPrintable(recovery.error().message()));
    }
}

Task<StorageReport> LibraryShotStore::maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                                               qint64 limitBytes) {
    co_await recoverOnce();
    StorageReport report;
    if (m_clips) {
        LibraryMaintenance::Run run = libraryRun(std::move(protectedIDs));
        run.days = days;
        run.limit = limitBytes;
        report = valueOrThrow(co_await LibraryMaintenance::run(*m_store, *m_clips, std::move(run)));
    } else {
        report = valueOrThrow(co_await m_store->maintain(std::move(protectedIDs), days, limitBytes,
                                                         QDateTime::currentDateTimeUtc()));
    }
    noteUnreadable(report.unreadableItems);
    co_return report;
}

void LibraryShotStore::noteUnreadable(std::int64_t count) {
    // Once per change, not at every pass.
    if (count == m_unreadableItems)
        return;
    m_unreadableItems = count;
    if (count > 0)
        qWarning("vistrel: %lld library items could not be read; retention leaves them alone",
                 static_cast<long long>(count));
}

Task<StorageReport> LibraryShotStore::moveTrashToFinder(QSet<QUuid> protectedIDs) {
    if (!m_clips)
        co_return valueOrThrow(co_await m_store->moveTrashToFinder(std::move(protectedIDs)));
    LibraryMaintenance::Run run = libraryRun(std::move(protectedIDs));
    run.mode = LibraryMaintenance::Mode::emptyTrash;
    co_return valueOrThrow(co_await LibraryMaintenance::run(*m_store, *m_clips, std::move(run)));
}

LibraryMaintenance::Run LibraryShotStore::libraryRun(QSet<QUuid> protectedIDs) const {
    // Built outside the co_await: g++ 12 destroys some temporaries of an awaited call twice.
    LibraryMaintenance::Run run;
    run.protectedImages = std::move(protectedIDs);
    if (!m_stagingFolder.isEmpty())
        run.extraRoot = m_stagingFolder;
    return run;
}

DocumentReferenceStore LibraryShotStore::referenceStore() {
    return m_store->referenceStore();
}

Task<DocumentStore::StoreResult<std::optional<StoredText>>> LibraryShotStore::storedText(QUuid id) {
    return m_store->storedText(id);
}

Task<DocumentStore::StoreResult<StoredText>>
LibraryShotStore::saveText(DocumentStore::TextSave save) {
    return m_store->saveText(std::move(save));
}

std::optional<QString> LibraryShotStore::presetFolder() const {
    return QDir::cleanPath(m_store->root() + QStringLiteral("/../Styles"));
}

} // namespace vistrel
