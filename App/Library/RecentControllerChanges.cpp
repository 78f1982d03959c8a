// Changes of items: the tag and rename sheets, keep and trash, and the runner that carries each
// change as one tracked task per item, through the item's open window when it has one.

#include "App/Library/RecentController.h"

#include "App/Library/RecentFailure.h"
#include "App/Library/RecentWindow.h"

#include "VistrelKit/Clips/ClipSession.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Values/ClipFailure.h"

#include <algorithm>

namespace vistrel {

namespace {

template <class Value>
void throwOnFailure(const Value& result) {
    if (!result)
        throw RecentFailure(errorDescription(result.error()));
}

[[noreturn]] void fail(const QString& description) {
    throw RecentFailure(description);
}

} // namespace

void RecentController::change(const QUuid& id, ChangeOperation operation) {
    if (!m_acceptingChanges || isBusy(id))
        return;
    const auto listed = std::find_if(m_allDocuments.begin(), m_allDocuments.end(),
                                     [&id](const RecentItem& item) { return item.id() == id; });
    // Shots are held against retention and trash moves while they change; an id not listed is
    // held as if it were a shot.
    std::shared_ptr<DocumentReference> hold;
    if (listed == m_allDocuments.end() || !listed->clip())
        hold = m_workspace->hold(id);
    m_changes.emplace(id,
                      m_tasks.spawn(changed(this, m_workspace, std::move(hold),
                                            std::move(operation), m_presentationGeneration, id)));
    updateActions();
}

// The workspace is held strongly: the retention pass after a success is queued even when the
// window's controller went meanwhile.
Task<void> RecentController::changed(QPointer<RecentController> self,
                                     std::shared_ptr<RecentWorkspace> workspace,
                                     std::shared_ptr<DocumentReference> hold,
                                     ChangeOperation operation, QUuid presentation, QUuid id) {
    if (hold)
        co_await hold->waitUntilRegistered();
    co_await resumeOnMainThread();
    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await resumeOnMainThread();
    if (!failure) {
        workspace->retryStorage();
        if (self)
            self->reload();
    } else if (self) {
        if (self->m_acceptingChanges)
            self->showWorkFailure(failure, presentation);
        else
            self->m_terminationFailures.append(recentErrorDescription(failure));
    }
    if (hold)
        co_await hold->finish();
    co_await resumeOnMainThread();
    if (self) {
        self->m_changes.erase(id);
        self->updateActions();
    }
}

void RecentController::editTags() {
    const std::vector<RecentItem> items = selectedItems();
    if (!m_acceptingChanges || items.empty() || !m_window)
        return;
    if (std::any_of(items.begin(), items.end(),
                    [this](const RecentItem& item) { return isBusy(item.id()); }))
        return;
    // Several items start empty: the tags entered replace the tags of every one of them.
    const QString text = items.size() == 1
                             ? m_itemTags.value(items.front().id()).join(QStringLiteral(", "))
                             : QString();
    const QPointer<RecentController> self(this);
    m_askText(m_window.get(), {L10n::libraryTags(), L10n::libraryTagsHelp(), text},
              [self, items](std::optional<QString> entered) {
                  if (self && entered)
                      self->applyTags(items, *entered);
              });
}

// Only split and trimmed here; the store folds duplicates and checks counts and lengths.
void RecentController::applyTags(const std::vector<RecentItem>& items, const QString& text) {
    QStringList tags;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString trimmed = piece.trimmed(); !trimmed.isEmpty())
            tags.append(trimmed);
    for (const RecentItem& item : items)
        change(item.id(), tagOperation(item, tags));
}

RecentController::ChangeOperation RecentController::tagOperation(const RecentItem& item,
                                                                 QStringList tags) const {
    const std::shared_ptr<RecentWorkspace> workspace = m_workspace;
    const bool clip = item.clip();
    const QUuid id = item.id();
    return [workspace, clip, id, tags]() -> Task<void> {
        // A clip while no clip workspace exists fails in the shot library, which has no such id.
        if (const std::shared_ptr<ClipStore> clips = workspace->clipStore(); clip && clips)
            throwOnFailure(co_await clips->setTags(id, tags));
        else
            throwOnFailure(co_await workspace->documentStore()->setTags(id, tags));
    };
}

void RecentController::renameSelected() {
    const std::optional<RecentItem> item = selected();
    if (!item || !m_acceptingChanges || isBusy(item->id()) || !m_window)
        return;
    const QString title = item->shot() ? item->shot()->title : item->clip()->title;
    const QPointer<RecentController> self(this);
    m_askText(m_window.get(), {L10n::libraryRename(), {}, title},
              [self, item = *item](std::optional<QString> entered) {
                  if (self && entered)
                      self->change(item.id(), self->renameOperation(item, *entered));
              });
}

// An item open in a window changes only through that window's session; its store is written
// directly only when no window has it.
RecentController::ChangeOperation RecentController::renameOperation(const RecentItem& item,
                                                                    QString title) const {
    const std::shared_ptr<RecentWorkspace> workspace = m_workspace;
    const bool clip = item.clip();
    const QUuid id = item.id();
    return [workspace, clip, id, title]() -> Task<void> {
        if (const std::shared_ptr<ClipStore> clips = workspace->clipStore(); clip && clips) {
            if (ClipSession* session = workspace->openClipSession(id)) {
                if (!session->setTitle(title))
                    fail(errorDescription(DocumentFailure::invalid));
                co_await workspace->waitForClipCheckpoints();
            } else {
                throwOnFailure(co_await clips->rename(id, title));
            }
            co_return;
        }
        if (DocumentSession* session = workspace->openShotSession(id)) {
            if (!session->setTitle(title))
                fail(errorDescription(DocumentFailure::invalid));
            co_await workspace->waitForShotCheckpoint(id);
        } else {
            throwOnFailure(co_await workspace->documentStore()->rename(id, title));
        }
    };
}

void RecentController::toggleKeep() {
    const std::vector<RecentItem> items = selectedItems();
    if (!m_acceptingChanges || items.empty())
        return;
    if (std::any_of(items.begin(), items.end(), [this](const RecentItem& item) {
            return item.trashedAt() || isBusy(item.id());
        }))
        return;
    // One decision for the whole selection: keep all unless every one is kept already.
    const bool kept = std::any_of(items.begin(), items.end(),
                                  [](const RecentItem& item) { return !item.isKept(); });
    for (const RecentItem& item : items)
        change(item.id(), keepOperation(item, kept));
}

RecentController::ChangeOperation RecentController::keepOperation(const RecentItem& item,
                                                                  bool kept) const {
    const std::shared_ptr<RecentWorkspace> workspace = m_workspace;
    const bool clip = item.clip();
    const QUuid id = item.id();
    return [workspace, clip, id, kept]() -> Task<void> {
        if (const std::shared_ptr<ClipStore> clips = workspace->clipStore(); clip && clips) {
            if (ClipSession* session = workspace->openClipSession(id)) {
                session->setKept(kept);
                co_await workspace->waitForClipCheckpoints();
            } else {
                throwOnFailure(co_await clips->setKept(id, kept));
            }
            co_return;
        }
        if (DocumentSession* session = workspace->openShotSession(id)) {
            session->setKept(kept);
            co_await workspace->waitForShotCheckpoint(id);
        } else {
            throwOnFailure(co_await workspace->documentStore()->setKept(id, kept));
        }
    };
}

void RecentController::toggleTrash() {
    const std::vector<RecentItem> items = selectedItems();
    if (!m_acceptingChanges || items.empty())
        return;
    if (std::any_of(items.begin(), items.end(),
                    [this](const RecentItem& item) { return isBusy(item.id()); }))
        return;
    for (const RecentItem& item : items)
        change(item.id(), trashOperation(item));
}

// The direction is the item's own: into the trash, or back out of it.
RecentController::ChangeOperation RecentController::trashOperation(const RecentItem& item) const {
    const std::shared_ptr<RecentWorkspace> workspace = m_workspace;
    const bool clip = item.clip();
    const QUuid id = item.id();
    const bool trashed = !item.trashedAt();
    return [workspace, clip, id, trashed]() -> Task<void> {
        if (const std::shared_ptr<ClipStore> clips = workspace->clipStore(); clip && clips) {
            if (workspace->isClipOpen(id)) {
                co_await workspace->closeClip(id);
                if (workspace->isClipOpen(id))
                    fail(errorDescription(ClipFailure::busy));
            }
            throwOnFailure(co_await clips->setTrashed(id, trashed));
            co_return;
        }
        if (workspace->isShotOpen(id)) {
            co_await workspace->closeShot(id);
            if (workspace->isShotOpen(id))
                fail(errorDescription(DocumentFailure::invalid));
        }
        co_await workspace->waitForCheckpoints();
        throwOnFailure(co_await workspace->documentStore()->setTrashed(id, trashed));
    };
}

void RecentController::moveTrash() {
    if (m_acceptingChanges)
        m_workspace->moveTrashToSystemTrash();
}

void RecentController::stopAcceptingChanges() {
    if (!m_acceptingChanges)
        return;
    m_acceptingChanges = false;
    m_terminationFailures.clear();
    retirePresentation();
    updateActions();
}

void RecentController::resumeAcceptingChanges() {
    m_acceptingChanges = true;
    m_terminationFailures.clear();
    updateActions();
    reload();
}

Task<QStringList> RecentController::prepareToTerminate() {
    stopAcceptingChanges();
    const QPointer<RecentController> self(this);
    while (self && !m_changes.empty()) {
        const TaskHandle<void> running = m_changes.begin()->second;
        co_await running.valueOnceEnded();
        co_await resumeOnMainThread();
    }
    co_return self ? m_terminationFailures : QStringList();
}

} // namespace vistrel
