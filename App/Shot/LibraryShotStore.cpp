#include "App/Shot/LibraryShotStore.h"

#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Library/DocumentStore.h"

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

LibraryShotStore::LibraryShotStore(std::shared_ptr<DocumentStore> store)
    : m_store(std::move(store)) {
}

Task<void> LibraryShotStore::checkpoint(RenderSnapshot snapshot) {
    valueOrThrow(co_await m_store->checkpoint(std::move(snapshot)));
}

Task<RenderSnapshot> LibraryShotStore::loadSnapshot(QUuid id) {
    co_return valueOrThrow(co_await m_store->loadSnapshot(id));
}

Task<void> LibraryShotStore::maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                                      qint64 limitBytes) {
    if (!m_debrisCleared) {
        // The first pass of a launch; what it cannot clear waits for the next launch.
        m_debrisCleared = true;
        if (const auto cleared = co_await m_store->clearDebris();
            cleared && *cleared != DocumentStore::DebrisCleared{})
            qInfo("vistrel: library upkeep removed %d temporary files and %d incomplete shots, "
                  "recovered %d shots",
                  cleared->removedTemporaries, cleared->removedFolders, cleared->adoptedShots);
    }
    const StorageReport report = valueOrThrow(co_await m_store->maintain(
        std::move(protectedIDs), days, limitBytes, QDateTime::currentDateTimeUtc()));
    noteUnreadable(report.unreadableItems);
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

Task<void> LibraryShotStore::moveTrashToFinder(QSet<QUuid> protectedIDs) {
    valueOrThrow(co_await m_store->moveTrashToFinder(std::move(protectedIDs)));
}

DocumentReferenceStore LibraryShotStore::referenceStore() {
    return m_store->referenceStore();
}

std::optional<QString> LibraryShotStore::presetFolder() const {
    return QDir::cleanPath(m_store->root() + QStringLiteral("/../Styles"));
}

} // namespace vistrel
