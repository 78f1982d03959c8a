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
    valueOrThrow(co_await m_store->maintain(std::move(protectedIDs), days, limitBytes,
                                            QDateTime::currentDateTimeUtc()));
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
