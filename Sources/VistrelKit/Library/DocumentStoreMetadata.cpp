// The store's tags and titles.

#include "VistrelKit/Library/DocumentStore.h"

#include "VistrelKit/Values/LibraryTags.h"
#include "VistrelKit/Values/UnicodeText.h"

namespace vistrel {

Task<DocumentStore::StoreResult<QStringList>> DocumentStore::tags(QUuid id) {
    co_await resumeOn(m_executor);
    if (auto document = m_manifests.document(id); !document)
        co_return failure(document.error());
    auto shotFolder = m_manifests.openFolder(id);
    if (!shotFolder)
        co_return failure(shotFolder.error());
    auto tags = LibraryTags::read(*shotFolder);
    if (!tags)
        co_return failure(storeError(tags.error()));
    co_return tags->tags;
}

Task<DocumentStore::StoreResult<void>> DocumentStore::setTags(QUuid id, QStringList values) {
    co_await resumeOn(m_executor);
    if (auto document = m_manifests.document(id); !document)
        co_return failure(document.error());
    auto tags = LibraryTags::make(values);
    if (!tags)
        co_return failure(tags.error());
    auto shotFolder = m_manifests.openFolder(id);
    if (!shotFolder)
        co_return failure(shotFolder.error());
    if (auto written = tags->write(*shotFolder); !written)
        co_return failure(storeError(written.error()));
    co_return {};
}

Task<DocumentStore::StoreResult<void>> DocumentStore::rename(QUuid id, QString title) {
    co_await resumeOn(m_executor);
    auto document = m_manifests.document(id);
    if (!document)
        co_return failure(document.error());
    auto valid = LibraryTags::validTitle(title);
    if (!valid)
        co_return failure(valid.error());
    if (UnicodeText::canonicallyEqual(*valid, document->title))
        co_return {};
    auto renamed = changed(id, [&](ShotDocument& changing) { changing.title = *valid; });
    if (!renamed)
        co_return failure(renamed.error());
    co_return {};
}

} // namespace vistrel
