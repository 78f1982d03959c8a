// The bulk export: the folder panel, the holds and leases that keep every item in place while
// it is exported, the run over the library's bulk-export runner, its result line and the retry
// of the items that failed.

#include "App/Library/RecentController.h"

#include "App/Library/RecentBulkExporter.h"
#include "App/Library/RecentFailure.h"
#include "App/Library/RecentWindow.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Values/ClipFailure.h"

#include <algorithm>

namespace vistrel {

namespace {

QString bulkRunFailureText(const FileError& error) {
    return error.message();
}

QString bulkRunFailureText(DocumentFailure failure) {
    return errorDescription(failure);
}

} // namespace

struct RecentController::BulkRun {
    std::vector<RecentItem> items;
    QString folder;
    QUuid exportID = QUuid::createUuid();
    QUuid presentation;
    std::shared_ptr<RecentWorkspace> workspace;
    std::map<QUuid, std::shared_ptr<DocumentReference>> holds;
};

void RecentController::beginBulkExport(std::vector<RecentItem> items) {
    if (!m_acceptingChanges || !m_bulkIDs.empty() || items.empty())
        return;
    if (std::any_of(items.begin(), items.end(), [this](const RecentItem& item) {
            return item.trashedAt() || isBusy(item.id());
        }))
        return;
    if (!m_window)
        return;
    const QPointer<RecentController> self(this);
    m_chooseFolder(m_window.get(), [self, items](std::optional<QString> folder) {
        if (self && folder && self->m_acceptingChanges && self->m_bulkIDs.empty())
            self->startBulkExport(items, *folder);
    });
}

void RecentController::startBulkExport(std::vector<RecentItem> items, const QString& folder) {
    auto run = std::make_shared<BulkRun>();
    run->folder = folder;
    run->presentation = m_presentationGeneration;
    run->workspace = m_workspace;
    for (const RecentItem& item : items) {
        if (item.shot())
            run->holds.emplace(item.id(), m_workspace->hold(item.id()));
        m_bulkIDs.insert(item.id());
    }
    run->items = std::move(items);
    updateActions();
    m_changes.emplace(run->exportID, m_tasks.spawn(bulkExported(this, run)));
}

Task<void> RecentController::bulkExported(QPointer<RecentController> self,
                                          std::shared_ptr<BulkRun> run) {
    const std::shared_ptr<RecentWorkspace> workspace = run->workspace;
    for (const auto& [id, hold] : run->holds)
        co_await hold->waitUntilRegistered();
    co_await resumeOnMainThread();

    RecentBulkExporter::Items chosen;
    std::vector<ClipLease> leases;
    const std::shared_ptr<ClipStore> clips = workspace->clipStore();
    for (const RecentItem& item : run->items) {
        if (const ShotDocument* shot = item.shot())
            chosen.shots.insert(item.id(), *shot);
        else
            chosen.clips.insert(item.id(), *item.clip());
        if (item.clip() && !clips)
            chosen.leaseFailures.insert(item.id(), errorDescription(ClipFailure::unreadable));
        if (item.clip() && clips) {
            auto lease = co_await clips->hold(item.id());
            if (lease)
                leases.push_back(std::move(*lease));
            else
                chosen.leaseFailures.insert(item.id(), errorDescription(lease.error()));
        }
    }
    co_await resumeOnMainThread();
    // Edits made in open windows reach the disk before anything is exported.
    co_await workspace->waitForCheckpoints();
    try {
        co_await workspace->waitForClipCheckpoints();
    } catch (...) {
    }
    co_await resumeOnMainThread();

    std::vector<LibraryBulkExportItem> exportItems;
    for (const RecentItem& item : run->items)
        exportItems.push_back({.id = item.id(),
                               .kind = item.kind(),
                               .title = item.shot() ? item.shot()->title : item.clip()->title});
    const RecentBulkExporter exporter(workspace->documentStore(), workspace->clipStore(), workspace,
                                      std::move(chosen));
    std::optional<Result<LibraryBulkExportReport, std::variant<DocumentFailure, FileError>>>
        outcome;
    std::exception_ptr stopped;
    try {
        outcome.emplace(co_await LibraryBulkExports::run(std::move(exportItems), run->folder,
                                                         exporter.exporter()));
    } catch (...) {
        stopped = std::current_exception();
    }
    co_await resumeOnMainThread();
    if (self) {
        if (outcome && *outcome)
            self->finishBulkExport(*run, **outcome);
        else if (outcome)
            self->failBulkExport(
                *run, std::make_exception_ptr(RecentFailure(
                          std::visit([](const auto& reason) { return bulkRunFailureText(reason); },
                                     outcome->error()))));
        else
            self->failBulkExport(*run, stopped);
    }

    for (ClipLease& lease : leases)
        co_await lease.finish();
    for (const auto& [id, hold] : run->holds)
        co_await hold->finish();
    co_await resumeOnMainThread();
    if (self) {
        self->m_bulkIDs.clear();
        self->m_changes.erase(run->exportID);
        self->updateActions();
    }
}

// Nothing was exported: every item can be retried.
void RecentController::failBulkExport(const BulkRun& run, const std::exception_ptr& error) {
    m_failedExports = run.items;
    showWorkFailure(error, run.presentation);
    if (!m_acceptingChanges && !isCancellationError(error))
        m_terminationFailures.append(recentErrorDescription(error));
}

void RecentController::finishBulkExport(const BulkRun& run, const LibraryBulkExportReport& report) {
    const std::vector<LibraryBulkExportResult> failed = report.failures();
    QSet<QUuid> failedIDs;
    for (const LibraryBulkExportResult& result : failed)
        failedIDs.insert(result.item.id);
    m_failedExports.clear();
    std::copy_if(run.items.begin(), run.items.end(), std::back_inserter(m_failedExports),
                 [&failedIDs](const RecentItem& item) { return failedIDs.contains(item.id()); });
    QString text = L10n::libraryBulkResult(qsizetype(report.results.size() - failed.size()),
                                           qsizetype(failed.size())) +
                   QLatin1Char('\n') + report.directory;
    for (const LibraryBulkExportResult& result : failed)
        text += QLatin1Char('\n') + result.item.title + QStringLiteral(": ") +
                result.failure.value_or(QString());
    m_workFeedback = text;
    if (!m_acceptingChanges && !failed.empty())
        m_terminationFailures.append(text);
}

void RecentController::retryBulkExport() {
    if (!m_acceptingChanges || !m_bulkIDs.empty() || m_failedExports.empty())
        return;
    m_tasks.spawn(retried(this, m_workspace, m_failedExports));
}

// The items as they are stored now: a shot edited since the failed run goes out with its edits.
Task<void> RecentController::retried(QPointer<RecentController> self,
                                     std::shared_ptr<RecentWorkspace> workspace,
                                     std::vector<RecentItem> items) {
    for (RecentItem& item : items) {
        if (item.shot()) {
            if (auto stored = co_await workspace->documentStore()->metadata(item.id()))
                item = RecentItem(std::move(*stored));
        } else if (const std::shared_ptr<ClipStore> clips = workspace->clipStore()) {
            if (auto stored = co_await clips->metadata(item.id()))
                item = RecentItem(std::move(*stored));
        }
    }
    co_await resumeOnMainThread();
    if (self && self->isOnScreen() && self->m_acceptingChanges)
        self->beginBulkExport(std::move(items));
}

} // namespace vistrel
