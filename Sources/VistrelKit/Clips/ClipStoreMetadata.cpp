// The store's tags, titles and search records.

#include "VistrelKit/Clips/ClipStore.h"

#include "VistrelKit/Values/LibraryTags.h"
#include "VistrelKit/Values/UnicodeText.h"

namespace vistrel {

Task<ClipStore::StoreResult<QStringList>> ClipStore::tags(QUuid id) {
    co_await resumeOn(m_executor);
    if (auto stored = storedMetadataNow(id); !stored)
        co_return failure(stored.error());
    auto folder = m_root.child(folderName(id));
    if (!folder)
        co_return failure(folder.error());
    auto tags = LibraryTags::read(*folder);
    if (!tags)
        co_return failure(storeError(tags.error()));
    co_return tags->tags;
}

Task<ClipStore::StoreResult<void>> ClipStore::setTags(QUuid id, QStringList values) {
    co_await resumeOn(m_executor);
    if (auto stored = storedMetadataNow(id); !stored)
        co_return failure(stored.error());
    auto tags = LibraryTags::make(values);
    if (!tags)
        co_return failure(tags.error());
    auto folder = m_root.child(folderName(id));
    if (!folder)
        co_return failure(folder.error());
    if (auto written = tags->write(*folder); !written)
        co_return failure(storeError(written.error()));
    co_return {};
}

Task<ClipStore::StoreResult<void>> ClipStore::rename(QUuid id, QString title) {
    co_await resumeOn(m_executor);
    auto stored = storedMetadataNow(id);
    if (!stored)
        co_return failure(stored.error());
    auto valid = LibraryTags::validTitle(title);
    if (!valid)
        co_return failure(valid.error());
    if (UnicodeText::canonicallyEqual(*valid, stored->document.title))
        co_return {};
    co_return writeChange(id, [&](ClipDocument& document) { document.title = *valid; });
}

Task<ClipStore::StoreResult<LibrarySearchRecord>> ClipStore::searchRecord(ClipDocument document) {
    co_await resumeOn(m_executor);
    auto stored = storedMetadataNow(document.id);
    if (!stored)
        co_return failure(stored.error());
    auto folder = m_root.child(folderName(document.id));
    if (!folder)
        co_return failure(folder.error());
    auto tags = LibraryTags::read(*folder);
    if (!tags)
        co_return failure(storeError(tags.error()));
    const ClipDocument& current = stored->document;
    co_return LibrarySearchRecord{.id = current.id,
                                  .kind = LibraryMediaKind::clip,
                                  .title = current.title,
                                  .modifiedAt = current.modifiedAt,
                                  .createdAt = current.createdAt,
                                  .tags = tags->tags};
}

} // namespace vistrel
