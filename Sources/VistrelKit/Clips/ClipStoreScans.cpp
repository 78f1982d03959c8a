// The store's scans and listings.

#include "VistrelKit/Clips/ClipStore.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vistrel {

namespace {

constexpr qsizetype reservedClipScan = 4'096;

std::vector<ClipDocument> newestClipsFirst(std::vector<ClipDocument> documents) {
    std::stable_sort(
        documents.begin(), documents.end(),
        [](const ClipDocument& a, const ClipDocument& b) { return a.modifiedAt > b.modifiedAt; });
    return documents;
}

std::optional<QUuid> clipFolderID(const QString& name) {
    const std::optional<QUuid> id = decodeUuid(name.toStdString());
    // Names are written in upper case; a lower-case one is not ours.
    if (!id || ClipStore::folderName(*id) != name)
        return std::nullopt;
    return id;
}

} // namespace

std::optional<ClipStore::StoreResult<ClipDocument>> ClipStore::scannedEntry(const QString& name) {
    checkCancellation();
    const std::optional<QUuid> id = clipFolderID(name);
    if (!id)
        return std::nullopt;
    auto stored = storedMetadataNow(*id);
    if (!stored)
        return StoreResult<ClipDocument>(failure(stored.error()));
    return StoreResult<ClipDocument>(std::move(stored->document));
}

Task<ClipStore::StoreResult<ClipStore::Scan>> ClipStore::scan() {
    co_await resumeOn(m_executor);
    co_return scanNow();
}

ClipStore::StoreResult<ClipStore::Scan> ClipStore::scanNow() {
    VISTREL_TRY(const QStringList names, m_root.entries());
    Scan result;
    for (const QString& name : names) {
        if (auto entry = scannedEntry(name)) {
            if (*entry)
                result.documents.push_back(**std::move(entry));
            else
                ++result.unreadable;
        }
    }
    result.documents = newestClipsFirst(std::move(result.documents));
    return result;
}

Task<ClipStore::StoreResult<ClipStore::Scan>> ClipStore::scanForPresentation() {
    return presentationScan([]() -> Task<void> { co_await yieldNow(); });
}

Task<ClipStore::StoreResult<ClipStore::Scan>>
ClipStore::presentationScan(BetweenBatches betweenBatches) {
    co_await resumeOn(m_executor);
    checkCancellation();
    auto names = m_root.entries();
    if (!names)
        co_return failure(names.error());
    co_await betweenBatches();
    checkCancellation();

    Scan result;
    result.documents.reserve(std::min(names->size(), reservedClipScan));
    Nanoseconds deadline = m_batchClock->now() + batchDuration;
    int remaining = batchSize;
    for (const QString& name : *names) {
        if (auto entry = scannedEntry(name)) {
            if (*entry)
                result.documents.push_back(**std::move(entry));
            else
                ++result.unreadable;
        }
        if (--remaining == 0 || m_batchClock->now() >= deadline) {
            co_await betweenBatches();
            checkCancellation();
            deadline = m_batchClock->now() + batchDuration;
            remaining = batchSize;
        }
    }
    checkCancellation();
    result.documents = newestClipsFirst(std::move(result.documents));
    checkCancellation();
    co_return result;
}

Task<ClipStore::StoreResult<std::vector<ClipDocument>>> ClipStore::list(Trash trash) {
    co_await resumeOn(m_executor);
    auto names = m_root.entries();
    if (!names)
        co_return failure(names.error());
    std::vector<ClipDocument> documents;
    for (const QString& name : *names) {
        auto entry = scannedEntry(name);
        if (!entry)
            continue;
        if (!*entry)
            co_return failure(entry->error());
        if (trash == Trash::included || !(*entry)->trashedAt)
            documents.push_back(**std::move(entry));
    }
    co_return newestClipsFirst(std::move(documents));
}

ClipStore::StoreResult<std::vector<ClipDocument>> ClipStore::readableClips(const char* operation) {
    VISTREL_TRY(const QStringList names, m_root.entries());
    std::vector<ClipDocument> documents;
    std::int64_t unreadable = 0;
    for (const QString& name : names) {
        auto entry = scannedEntry(name);
        if (!entry)
            continue;
        if (*entry)
            documents.push_back(**std::move(entry));
        else
            ++unreadable;
    }
    // One damaged or newer clip must not stop retention of the whole library: it is left
    // alone, and said when the count changes rather than at every step of every run.
    if (unreadable != m_unreadableReported && unreadable > 0)
        qWarning("vistrel: %s leaves alone %lld clips that could not be read", operation,
                 static_cast<long long>(unreadable));
    m_unreadableReported = unreadable;
    return newestClipsFirst(std::move(documents));
}

} // namespace vistrel
