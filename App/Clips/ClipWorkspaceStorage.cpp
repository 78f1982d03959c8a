// Manifest checkpoints, staging recovery and the quit drain.

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/ClipWorkspaceTasks.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QWidget>

namespace vistrel {

// Checkpoints

namespace {

Task<void> writtenManifest(QPointer<ClipWorkspace> self, std::shared_ptr<ClipStore> store,
                           ClipDocument document) {
    if (self && self->functionalCheckpointError)
        std::rethrow_exception(self->functionalCheckpointError);
    const auto written = co_await store->checkpoint(std::move(document));
    if (!written)
        throw ClipError(clipWorkError(written.error()));
}

} // namespace

void ClipWorkspace::checkpoint(ClipDocument document) {
    const QUuid id = document.id;
    auto found = m_checkpoints.find(id);
    if (found == m_checkpoints.end())
        found = m_checkpoints.emplace(id, makeWriter(id)).first;
    // The writer keeps only the newest pending document: a burst of changes costs the write
    // in progress and one more.
    found->second->submit(std::move(document));
}

std::unique_ptr<ClipWorkspace::Writer> ClipWorkspace::makeWriter(const QUuid& id) {
    QPointer<ClipWorkspace> self(this);
    // Holds the store strongly: writes submitted before the workspace goes still reach it.
    auto writer = std::make_unique<Writer>([self, store = m_store](ClipDocument document) {
        return writtenManifest(self, store, std::move(document));
    });
    writer->setOnResult([self, id](const Writer::WriteResult& result) {
        if (!self)
            return;
        if (result) {
            self->m_failures.erase(id);
            self->reportChange();
            return;
        }
        self->m_failures[id] = clipErrorDescription(result.error());
        self->reportError(result.error());
    });
    writer->setOnIdle([self, id, written = writer.get()] {
        if (!self)
            return;
        const auto found = self->m_checkpoints.find(id);
        if (found != self->m_checkpoints.end() && found->second.get() == written)
            self->m_checkpoints.erase(found);
    });
    return writer;
}

Task<void> ClipWorkspace::waitForCheckpoints() {
    return waitedForCheckpoints(this);
}

// Writers added meanwhile are waited for too; each removes itself once idle.
Task<void> ClipWorkspace::waitedForWriters(QPointer<ClipWorkspace> self) {
    while (self && !self->m_checkpoints.empty())
        (void)co_await self->m_checkpoints.begin()->second->waitUntilIdle();
}

Task<void> ClipWorkspace::waitedForCheckpoints(QPointer<ClipWorkspace> self) {
    co_await waitedForWriters(self);
    if (self && !self->m_failures.empty())
        throw ClipError(ClipError::clipDomain, self->m_failures.begin()->second);
}

// Staging recovery

void ClipWorkspace::recoverStaging() {
    if (m_recovery)
        return;
    // Listed now, before the recorder may start recording into the folder.
    ClipStagingRecovery::Listing listing =
        ClipStagingRecovery::list(stagingFolder(), m_recorder->stagingFilesInUse());
    m_recovery = m_tasks.spawn(recovered(this, m_store, std::move(listing), m_mixStaged));
}

Task<void> ClipWorkspace::recovered(QPointer<ClipWorkspace> self, std::shared_ptr<ClipStore> store,
                                    ClipStagingRecovery::Listing listing,
                                    ClipStagingRecovery::Mixer mix) {
    const ClipStagingRecovery::Outcome outcome =
        co_await ClipStagingRecovery::run(std::move(store), std::move(listing), std::move(mix));
    if (!self)
        co_return;
    if (outcome.error) {
        self->reportError(outcome.error);
    } else {
        if (outcome.changed)
            self->reportChange();
        if (outcome.failures > 0)
            self->reportError(std::make_exception_ptr(
                ClipError(ClipError::clipDomain, L10n::clipRecoveryFailed(outcome.failures))));
    }
    if (self)
        self->m_recovery.reset();
}

// Quitting

bool ClipWorkspace::clipsReadyToWrite() const {
    for (const auto& [id, controller] : m_clips) {
        if (controller->isClosing())
            continue;
        if (controller->hasAttachedSheet())
            return false;
        if (!controller->isTrimRowVisible())
            continue;
        std::optional<ClipError> error;
        try {
            controller->finishNumericInput();
            if (!controller->draftRange().isEquivalent(controller->session().document().range))
                error = ClipError(ClipError::trimDomain, L10n::clipTrimApplyOrCancel());
        } catch (...) {
            error = clipError(std::current_exception());
        }
        if (error) {
            controller->showError(*error);
            return false;
        }
    }
    return true;
}

bool ClipWorkspace::unchangedSince(const std::vector<ClipSnapshot>& snapshots) const {
    if (m_clips.size() != snapshots.size())
        return false;
    for (const ClipSnapshot& snapshot : snapshots) {
        ClipController* controller = clip(snapshot.document.id);
        if (!controller || controller->session().document().revision != snapshot.document.revision)
            return false;
    }
    return true;
}

Task<bool> ClipWorkspace::checkpointOpenClips() {
    return checkpointedOpenClips(this);
}

// Writes every open clip straight to the store until a pass finds nothing changed.
Task<bool> ClipWorkspace::checkpointedOpenClips(QPointer<ClipWorkspace> self) {
    while (true) {
        if (!self || !self->clipsReadyToWrite())
            co_return false;
        std::vector<ClipSnapshot> snapshots;
        for (const auto& [id, controller] : self->m_clips)
            snapshots.push_back(controller->session().snapshot());
        co_await waitedForCheckpoints(self);
        if (!self)
            co_return false;
        const std::shared_ptr<ClipStore> store = self->m_store;
        for (const ClipSnapshot& snapshot : snapshots) {
            const auto written = co_await store->checkpoint(snapshot.document);
            if (!written)
                throw ClipError(clipWorkError(written.error()));
        }
        if (!self || !self->clipsReadyToWrite())
            co_return false;
        if (self->unchangedSince(snapshots))
            co_return true;
    }
}

Task<void> ClipWorkspace::prepareToTerminate() {
    return drained(this);
}

// Each table is read again after every wait: tasks add and remove entries meanwhile.
Task<void> ClipWorkspace::drained(QPointer<ClipWorkspace> self) {
    if (!self)
        co_return;
    self->m_accepting = false;
    co_await self->m_recorder->prepareToTerminate();
    if (!self)
        co_return;
    if (const std::exception_ptr issue = self->m_recorder->terminationIssue();
        issue && self->onOutputFailure)
        self->onOutputFailure(clipErrorDescription(issue));
    if (const auto recovery = self->m_recovery)
        co_await untilEnded(*recovery);
    while (self && !self->m_opening.empty())
        co_await untilEnded(self->m_opening.begin()->second);
    while (self && !self->m_operations.empty())
        co_await untilEnded(self->m_operations.begin()->second.task);
    while (self && !self->m_registrations.empty()) {
        const auto [token, registration] = *self->m_registrations.begin();
        co_await untilEnded(registration.task);
        if (self)
            self->m_registrations.erase(token);
    }
    if (!self)
        co_return;
    for (const auto& [id, controller] : self->m_clips)
        self->checkpoint(controller->session().document());
    co_await waitedForCheckpoints(self);
}

} // namespace vistrel
