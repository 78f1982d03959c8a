// Searching and the list: the query from the controls, the debounce after typing, the rows
// the search leaves, and the cells' thumbnail bindings.

#include "App/Library/RecentController.h"

#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Library/RecentFailure.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentSegments.h"
#include "App/Library/RecentThumbnailCell.h"
#include "App/Library/RecentWindow.h"

#include <QLineEdit>
#include <QSet>

namespace vistrel {

RecentQuery RecentController::currentQuery() const {
    RecentQuery query;
    query.text = m_search->text();
    query.tags = m_tagFilter->text();
    query.segment = RecentQuery::Segment(std::clamp(m_filter->selectedSegment(), 0, 2));
    query.media = RecentQuery::Media(std::clamp(m_mediaFilter->currentIndex(), 0, 2));
    query.dates = RecentQuery::Dates(std::clamp(m_dateFilter->currentIndex(), 0, 2));
    return query;
}

Task<void> RecentController::applySearch() {
    return searched(this);
}

Task<void> RecentController::searched(QPointer<RecentController> self) {
    if (!self)
        throw CancellationError();
    const QUuid generation = QUuid::createUuid();
    self->m_searchGeneration = generation;
    const RecentQuery query = self->currentQuery();
    const QString indexQuery = query.indexQuery();
    std::optional<QSet<QString>> hits;
    if (!indexQuery.trimmed().isEmpty()) {
        // The next refresh opens the index and searches again.
        const std::shared_ptr<LocalSearchIndex> index = self->m_searchIndex;
        if (!index)
            throw CancellationError();
        auto found = co_await index->search(indexQuery, LocalSearchIndex::maximumLimit);
        if (!found)
            throw RecentFailure(errorDescription(found.error()), found.error());
        hits.emplace();
        for (const LibrarySearchHit& hit : *found)
            hits->insert(recentKey(hit.kind, hit.id));
    }
    checkCancellation();
    if (!self || self->m_searchGeneration != generation)
        throw CancellationError();

    QSet<QUuid> selected;
    for (const RecentItem& item : self->selectedItems())
        selected.insert(item.id());
    self->cancelThumbnailRequests();
    self->m_documents =
        filteredRows(self->m_allDocuments, query, hits, QDateTime::currentDateTime());
    self->m_table->reloadData();
    self->m_emptyState->setVisible(self->m_documents.empty());
    std::vector<int> rows;
    for (std::size_t index = 0; index < self->m_documents.size(); ++index)
        if (selected.contains(self->m_documents[index].id()))
            rows.push_back(int(index));
    self->m_table->selectRows(rows);
    self->updateActions();
}

void RecentController::controlTextDidChange(QObject* field) {
    if (field != m_search && field != m_tagFilter)
        return;
    if (m_composing)
        return;
    scheduleSearch();
}

void RecentController::scheduleSearch() {
    if (m_searchTask)
        m_searchTask->cancel();
    m_searchTask = m_tasks.spawn(debounced(this, m_clock));
}

bool RecentController::isSearchPending() const {
    return m_searchTask && !m_searchTask->isFinished();
}

Task<void> RecentController::debounced(QPointer<RecentController> self, Clock& clock) {
    co_await clock.sleep(searchDelay);
    if (!self)
        co_return;
    std::exception_ptr error;
    try {
        co_await searched(self);
    } catch (...) {
        error = std::current_exception();
    }
    // The token is read now: a failure shows while the window is on screen.
    if (self && error && !isCancellationError(error))
        self->showWorkFailure(error, self->m_presentationGeneration);
}

void RecentController::clearFilters() {
    m_mediaFilter->setCurrentIndex(0);
    m_dateFilter->setCurrentIndex(0);
    const QSignalBlocker searchQuiet(m_search);
    const QSignalBlocker tagsQuiet(m_tagFilter);
    m_tagFilter->clear();
    m_search->clear();
    scheduleSearch();
}

void RecentController::configureThumbnail(RecentThumbnailCell& cell, const RecentItem& item,
                                          const QString& title, int row) {
    RecentThumbnailCell::IsCurrent isCurrent = [self = QPointer<RecentController>(this),
                                                generation = m_thumbnailGeneration, row, item] {
        return self && self->m_thumbnailGeneration == generation && row >= 0 &&
               std::size_t(row) < self->m_documents.size() &&
               self->m_documents[std::size_t(row)] == item;
    };
    if (const ShotDocument* shot = item.shot())
        cell.configure(*shot, title, m_thumbnails, std::move(isCurrent));
    else if (m_clipThumbnails)
        cell.configure(*item.clip(), title, m_clipThumbnails, std::move(isCurrent));
}

void RecentController::cancelThumbnailRequests() {
    m_thumbnailGeneration = QUuid::createUuid();
    m_table->forEachRowView([](RecentThumbnailCell& cell, int) { cell.cancelThumbnail(); });
}

// Titles come back without their tags until the reload the window started applies its rows.
void RecentController::resumeThumbnailRequests() {
    if (!isOnScreen())
        return;
    m_table->forEachRowView([this](RecentThumbnailCell& cell, int row) {
        if (row < 0 || std::size_t(row) >= m_documents.size())
            return;
        const RecentItem& item = m_documents[std::size_t(row)];
        configureThumbnail(cell, item, recentRowTitle(item, {}), row);
    });
}

} // namespace vistrel
