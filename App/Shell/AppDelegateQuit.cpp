// The two-phase quit: decide on the spot, then drain, write every open shot and answer once.

#include "App/Shell/AppDelegate.h"

#include "App/Shell/ProcessLog.h"
#include "App/Shell/ShellAlert.h"

#include "App/Shortcuts/HotKeys.h"
#include "App/Updates/OmbrixUpdater.h"

#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vistrel {

void AppDelegate::terminate() {
    if (applicationShouldTerminate() == TerminateReply::now)
        m_replyToTermination(true);
}

void AppDelegate::terminateUnattended() {
    // Nobody may be there to answer (the session is ending): nothing asks, and the process
    // ends even where the user would have been asked to go back.
    m_unattendedQuit = true;
    if (applicationShouldTerminate() == TerminateReply::now)
        m_replyToTermination(true);
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate() {
    // An update's relaunch waits while the user is busy; its driver asks again once idle.
    const bool relaunchesForUpdate = m_updater && m_updater->driver().isRequestingRelaunch();
    if (relaunchesForUpdate && !m_terminating && !updateCanRelaunch()) {
        m_updater->driver().relaunchWasDeferred();
        return TerminateReply::cancel;
    }
    if (!m_workspace)
        return TerminateReply::now;
    if (m_terminating)
        return TerminateReply::later;
    const ShortcutProfile profile =
        m_hotKeys ? m_hotKeys->coordinator().profile() : ShortcutProfile{};
    if (!m_unattendedQuit && !relaunchesForUpdate && !m_shortcutQuitNotice.confirmQuit(profile))
        return TerminateReply::cancel;
    if (m_terminating)
        return TerminateReply::later;
    // Every open guide is written as its draft; one that cannot be yet keeps the program up.
    for (const auto& [id, guide] : m_guides)
        if (!guide->prepareToTerminate() && !m_unattendedQuit)
            return TerminateReply::cancel;
    // Unattended, a shot that cannot settle still has its last stored state written.
    if (!m_workspace->prepareShotsToTerminate() && !m_unattendedQuit)
        return TerminateReply::cancel;

    m_terminating = true;
    m_workspace->retireReopens();
    if (m_library)
        m_library->retire();
    if (ShellProjects* projects = projectOperations())
        projects->retire();
    m_outputFailuresDuringTermination.clear();
    m_automationCapture.cancel();
    m_capture->cancel(false);
    if (m_scrollCapture)
        m_scrollCapture->cancel();
    if (m_imageComposition)
        m_imageComposition->cancel();
    if (m_automationRouter)
        m_automationRouter->retire();
    dismissWorkAlerts();
    m_quitTask = m_tasks.spawn(runQuit(QPointer<AppDelegate>(this)));
    return TerminateReply::later;
}

Task<void> AppDelegate::runQuit(QPointer<AppDelegate> self) {
    // Errors of single steps are collected rather than ending the quit early, so that every
    // queued write still finishes and the user sees one alert with all of them.
    QStringList errors;
    if (!self)
        co_return;
    if (self->m_clipboardOutputTask)
        co_await self->m_clipboardOutputTask->value();
    if (!self)
        co_return;
    if (self->m_imageComposition) {
        self->m_imageComposition->cancel();
        co_await self->m_imageComposition->waitUntilIdle();
        if (!self)
            co_return;
    }
    co_await self->m_workspace->waitForPendingReopens();
    if (!self)
        co_return;
    co_await self->m_imageImports.prepareToTerminate();
    if (!self)
        co_return;
    if (self->m_automationRouter) {
        co_await self->m_automationRouter->waitUntilIdle();
        if (!self)
            co_return;
    }
    // Guide imports run in a chain: the last one started ends after all the others.
    if (auto lastImport = self->m_guideImportTail)
        co_await lastImport->value();
    if (!self)
        co_return;
    errors.append(self->m_guideImportFailures);
    // The library's changes and exports: their failures since the quit began.
    if (self->m_library) {
        const QStringList failed = co_await self->m_library->prepareToTerminate();
        if (!self)
            co_return;
        errors.append(failed);
    }
    // Every accepted guide draft and export is written before quitting.
    if (const auto guides = self->m_guideSystem) {
        const QStringList failed = co_await guides->prepareToTerminate();
        if (!self)
            co_return;
        errors.append(failed);
    }
    // Saves of shots as projects that failed after the quit began are output failures.
    if (ShellProjects* projects = self->projectOperations()) {
        const QStringList failed = co_await projects->prepareToTerminate();
        if (!self)
            co_return;
        for (const QString& message : failed)
            self->collectOutputFailure(message);
    }
    // Before the export cache goes: the drain waits for the clip exports still writing.
    if (self->m_clips) {
        try {
            co_await self->m_clips->prepareToTerminate();
        } catch (const WorkspaceError& error) {
            errors.append(error.description());
        }
        if (!self)
            co_return;
    }
    // Files promised to a drop that has not asked yet are written before the process goes.
    co_await self->m_workspace->prepareFileDragsToTerminate();
    if (!self)
        co_return;
    // Exports are recordings: nothing of them stays in the temporary folder after quitting.
    ClipMedia::shared().clearExportCache();
    bool stable = false;
    try {
        stable = co_await self->checkpointWorkspaces();
    } catch (const WorkspaceError& error) {
        errors.append(error.description());
    }
    if (!self)
        co_return;

    const QStringList outputs = self->m_outputFailuresDuringTermination;
    if (errors.isEmpty() && stable && outputs.isEmpty()) {
        self->finishQuit(true);
        co_return;
    }
    if (errors.isEmpty() && !stable && !self->m_unattendedQuit) {
        // A quit probe waits for this very quit: cancelled, the hidden process would run on.
        if (self->failQuitProbe(L10n::checkpointFailed()))
            co_return;
        self->resumeAfterCancelledTermination();
        self->finishQuit(false);
        if (!outputs.isEmpty())
            self->showWorkspaceError(outputs.join(QStringLiteral("\n\n")));
        co_return;
    }
    QStringList reasons = outputs;
    for (const QString& error : errors) {
        if (!reasons.contains(error))
            reasons.append(error);
    }
    if (self->failQuitProbe(reasons.isEmpty() ? L10n::checkpointFailed()
                                              : reasons.join(QStringLiteral("\n\n"))))
        co_return;
    const bool quits = self->presentQuitFailure(reasons, errors.isEmpty(), std::nullopt);
    if (!quits)
        self->resumeAfterCancelledTermination();
    self->finishQuit(quits);
}

Task<bool> AppDelegate::checkpointWorkspaces() {
    const std::shared_ptr<ShellShotWorkspace> workspace = m_workspace;
    while (true) {
        if (!co_await workspace->checkpointAllOpenShots())
            co_return false;
        if (m_clips) {
            if (!co_await m_clips->checkpointOpenClips())
                co_return false;
        }
        if (workspace->pendingOutputCount() == 0)
            co_return true;
        co_await yieldNow();
    }
}

bool AppDelegate::presentQuitFailure(const QStringList& reasons, bool outputOnly,
                                     const std::optional<QString>& error) {
    QStringList listed = reasons;
    if (error && !listed.contains(*error))
        listed.append(*error);
    if (m_unattendedQuit) {
        processLog(QStringLiteral("Vistrel: quitting without writing everything: %1")
                       .arg(listed.join(QStringLiteral("; "))));
        return true;
    }
    QMessageBox alert;
    prepareAlert(alert, QMessageBox::Warning,
                 outputOnly ? L10n::quitOutputFailed() : L10n::checkpointFailed(),
                 listed.join(QStringLiteral("\n\n")) +
                     (outputOnly ? L10n::quitOutputFailureHelp() : L10n::checkpointFailureHelp()));
    alert.setObjectName(QStringLiteral("quitFailure"));
    alert.addButton(L10n::goBack(), QMessageBox::RejectRole);
    QPushButton* quit =
        alert.addButton(outputOnly ? L10n::quitDespiteOutputFailure() : L10n::quitWithoutSaving(),
                        QMessageBox::DestructiveRole);
    m_runAlert(alert);
    return alert.clickedButton() == quit;
}

bool AppDelegate::failQuitProbe(const QString& error) {
    ShellQuitProbe* probe = quitProbeOnCommandLine();
    if (!probe)
        return false;
    m_quitTask.reset();
    probe->fail(error);
    return true;
}

void AppDelegate::resumeAfterCancelledTermination() {
    m_imageImports.resume();
    m_workspace->resumeReopens();
    m_workspace->resumeFileDrags();
    if (m_projects)
        m_projects->resume();
    if (m_clips)
        m_clips->resume();
    if (m_library)
        m_library->resume();
    m_outputFailuresDuringTermination.clear();
    m_guideImportFailures.clear();
    m_terminating = false;
}

void AppDelegate::finishQuit(bool quits) {
    m_quitTask.reset();
    m_replyToTermination(quits);
}

} // namespace vistrel
