// The refresh: both stores listed, the search index rebuilt as one new generation, the rows
// published and the search applied. Every step that publishes first checks that no newer
// refresh began and the presentation was not retired.

#include "App/Library/RecentController.h"

#include "App/Library/RecentFailure.h"
#include "App/Library/RecentSegments.h"
#include "App/Library/RecentWorkspace.h"

#include "App/Kit/Controls/ChromeTextButton.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <algorithm>

namespace vistrel {

namespace {

void checkGeneration(const QPointer<RecentController>& self, const QUuid& generation,
                     const QUuid& current) {
    checkCancellation();
    if (!self || current != generation)
        throw CancellationError();
}

// The rows of one kind from the last listing: what stays when that kind's store fails. Taken
// from the whole listing, not from the visible rows, so that rows a search or the segment
// hides now are not lost from the listing and the index.
void keepListed(std::vector<RecentItem>& rows, const std::vector<RecentItem>& listed,
                LibraryMediaKind kind) {
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(rows),
                 [kind](const RecentItem& item) { return item.kind() == kind; });
}

LibrarySearchRecord fallbackRecord(const RecentItem& item) {
    return {.id = item.id(),
            .kind = item.kind(),
            .title = item.title(),
            .modifiedAt = item.modifiedAt(),
            .createdAt = item.modifiedAt(),
            .tags = {},
            .body = {}};
}

} // namespace

// Installs the index it opens even when the refresh that asked for it was overtaken.
Task<std::optional<QString>> RecentController::indexOpened(QPointer<RecentController> self,
                                                           QString path) {
    co_await resumeOn(ThreadPool::blockingIO());
    auto opened = LocalSearchIndex::recovering(path);
    co_await resumeOnMainThread();
    if (!self)
        throw CancellationError();
    self->m_indexOpening.reset();
    if (!opened)
        co_return recentSearchOpenError(opened.error());
    if (!self->m_searchIndex && !self->m_recoveringSearch)
        self->m_searchIndex = std::move(*opened);
    co_return std::nullopt;
}

Task<void> RecentController::refresh(QUuid generation) {
    return refreshed(this, generation);
}

Task<void> RecentController::refreshed(QPointer<RecentController> self, QUuid generation) {
    const auto check = [&self, &generation] {
        checkGeneration(self, generation, self ? self->m_loadGeneration : QUuid());
    };
    check();
    const std::shared_ptr<RecentWorkspace> workspace = self->m_workspace;
    co_await workspace->waitForCheckpoints();

    check();
    std::vector<RecentItem> rows;
    QStringList failures;
    const std::shared_ptr<DocumentStore> store = workspace->documentStore();
    auto shots = co_await store->listForPresentation(DocumentStore::Trash::included);
    check();
    if (shots) {
        for (ShotDocument& shot : *shots)
            rows.emplace_back(std::move(shot));
    } else {
        const QString description = errorDescription(shots.error());
        if (!workspace->clipStore())
            throw RecentFailure(description);
        failures.append(description);
        keepListed(rows, self->m_allDocuments, LibraryMediaKind::image);
    }

    if (const std::shared_ptr<ClipStore> clips = workspace->clipStore()) {
        std::exception_ptr failed;
        try {
            co_await workspace->waitForClipCheckpoints();
            check();
            auto scan = co_await clips->scanForPresentation();
            check();
            if (!scan)
                throw RecentFailure(errorDescription(scan.error()));
            for (ClipDocument& clip : scan->documents)
                rows.emplace_back(std::move(clip));
            if (scan->unreadable > 0)
                failures.append(L10n::clipUnreadableItems(scan->unreadable));
        } catch (...) {
            failed = std::current_exception();
        }
        if (failed) {
            check();
            if (isCancellationError(failed))
                std::rethrow_exception(failed);
            failures.append(recentErrorDescription(failed));
            keepListed(rows, self->m_allDocuments, LibraryMediaKind::clip);
        }
    }

    check();
    std::stable_sort(rows.begin(), rows.end(), [](const RecentItem& a, const RecentItem& b) {
        return a.modifiedAt() > b.modifiedAt();
    });
    if (!failures.isEmpty())
        self->m_workFeedback = failures.join(QLatin1Char('\n'));

    if (!self->m_searchIndex) {
        // The rebuild opens the file itself and reloads when it is done.
        if (self->m_recoveringSearch)
            throw CancellationError();
        // One opening for every refresh that waits: a second connection opening the file at
        // the same time would find it locked.
        if (!self->m_indexOpening)
            self->m_indexOpening = self->m_tasks.spawn(indexOpened(self, self->indexPath()));
        const TaskHandle<std::optional<QString>> opening = *self->m_indexOpening;
        const std::optional<QString> failed = co_await opening.value();
        co_await resumeOnMainThread();
        check();
        if (failed)
            throw RecentFailure(*failed);
    }
    const std::shared_ptr<LocalSearchIndex> index = self->m_searchIndex;
    const auto snapshot = co_await index->beginSnapshot();
    if (!snapshot)
        throw RecentFailure(errorDescription(snapshot.error()), snapshot.error());

    QHash<QUuid, QStringList> tags;
    std::exception_ptr stopped;
    try {
        for (const RecentItem& item : rows) {
            check();
            std::optional<DocumentStore::StoreResult<LibrarySearchRecord>> record;
            if (const ShotDocument* shot = item.shot()) {
                record = co_await store->searchRecord(shot->id);
            } else {
                const std::shared_ptr<ClipStore> clips = workspace->clipStore();
                if (!clips)
                    continue;
                record = co_await clips->searchRecord(*item.clip());
            }
            check();
            LibrarySearchRecord entry;
            if (*record) {
                entry = std::move(**record);
            } else {
                failures.append(item.title() + QStringLiteral(": ") +
                                errorDescription(record->error()));
                entry = fallbackRecord(item);
            }
            tags.insert(item.id(), entry.tags);
            if (auto appended = co_await index->append(std::move(entry), *snapshot); !appended)
                throw RecentFailure(errorDescription(appended.error()), appended.error());
        }
        check();
        if (auto finished = co_await index->finishSnapshot(*snapshot); !finished)
            throw RecentFailure(errorDescription(finished.error()), finished.error());
    } catch (...) {
        stopped = std::current_exception();
    }
    if (stopped) {
        co_await index->abandon(*snapshot);
        // A newer refresh's snapshot rolls this one back: its stale snapshot is no failure.
        check();
        std::rethrow_exception(stopped);
    }

    check();
    self->m_allDocuments = std::move(rows);
    self->m_itemTags = std::move(tags);
    if (!failures.isEmpty())
        self->m_workFeedback = failures.join(QLatin1Char('\n'));
    co_await searched(self);
    if (self)
        self->m_finderTrash->setVisible(self->m_filter->selectedSegment() == 2);
}

} // namespace vistrel
