// The capture command gate, the hand-off of finished captures and clipboard delivery.

#include "App/Shell/AppDelegate.h"

#include "App/Shell/ShellAlert.h"

#include "App/Palette/CaptureCountdownController.h"
#include "App/Palette/ClipboardCaptureConfirmation.h"
#include "App/Palette/FullscreenCaptureTransition.h"
#include "App/Shell/ProcessLog.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "App/Shot/ShotScreens.h"
#include "App/Sound/ProductFeedback.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace vistrel {

namespace {

using Request = ShellCaptureService::Request;

Request stillRequest(ShellCaptureService::Mode mode, bool allowsIntentSwitch) {
    Request request;
    request.mode = mode;
    request.allowsIntentSwitch = allowsIntentSwitch;
    return request;
}

} // namespace

void AppDelegate::captureRegion() {
    // During a recording the region command turns attention to the recording panel.
    if (recorderBusy()) {
        m_clips->recorder().bringPanelForward();
        return;
    }
    startCapture(stillRequest(ShellCaptureService::Mode::region, true), false);
}

void AppDelegate::captureWindow() {
    startCapture(stillRequest(ShellCaptureService::Mode::window, true), false);
}

void AppDelegate::capturePrevious() {
    Request request = stillRequest(ShellCaptureService::Mode::region, true);
    request.previousRegion = true;
    startCapture(request, false);
}

void AppDelegate::captureDisplay() {
    captureAllDisplays(0, false);
}

bool AppDelegate::passesGate(bool testsPalette) const {
    return !m_terminating && !m_clipboardOutputTask && !m_capture->isWorking() &&
           !scrollCaptureBusy() && !recorderBusy() && !(testsPalette && paletteDispatching());
}

void AppDelegate::startCapture(Request request, bool toClipboard) {
    if (!passesGate(true)) {
        processLog(QStringLiteral("Vistrel: CaptureCommand ignored terminating=%1 selecting=%2 "
                                  "recording=%3 palette=%4")
                       .arg(m_terminating ? 1 : 0)
                       .arg(m_capture->isWorking() ? 1 : 0)
                       .arg(recorderBusy() ? 1 : 0)
                       .arg(paletteDispatching() ? 1 : 0));
        return;
    }
    m_pendingRecordingOptions.reset();
    m_clipboardCaptureRequested = toClipboard;
    m_captureReturnID = m_workspace->activeID();
    m_workspace->rememberPriorApp();
    m_workspace->clearActive();
    if (m_setupWindow)
        m_setupWindow->hide();
    request.forClip = false;
    request.forScroll = false;
    request.delaySeconds = std::max(0, request.delaySeconds);
    request.presentUI = true;
    m_capture->start(request);
}

void AppDelegate::captureAllDisplays(int delaySeconds, bool toClipboard) {
    if (!passesGate(false))
        return;
    m_clipboardCaptureRequested = toClipboard;
    m_captureReturnID = m_workspace->activeID();
    m_workspace->rememberPriorApp();
    m_workspace->clearActive();
    if (m_setupWindow)
        m_setupWindow->hide();
    m_capture->captureAllDisplays(delaySeconds);
}

void AppDelegate::runShortcutCommand(CaptureShortcutCommand command) {
    switch (command) {
    case CaptureShortcutCommand::captureDisplay:
        captureAllDisplays(0, false);
        return;
    case CaptureShortcutCommand::captureRegion:
        captureRegion();
        return;
    case CaptureShortcutCommand::capturePalette:
        showCapturePalette();
        return;
    case CaptureShortcutCommand::captureDisplayClipboard:
        captureAllDisplays(0, true);
        return;
    case CaptureShortcutCommand::captureRegionClipboard:
        startCapture(stillRequest(ShellCaptureService::Mode::region, false), true);
        return;
    }
}

void AppDelegate::registerShortcut() {
    if (m_hotKeys) {
        m_hotKeys->reconcile(HotKeys::selectedProfile(*m_defaults));
    } else if (m_makeHotKeys) {
        QPointer<AppDelegate> self(this);
        m_hotKeys = m_makeHotKeys(HotKeys::selectedProfile(*m_defaults), *m_shortcutRecovery,
                                  [self](CaptureShortcutCommand command) {
                                      if (self)
                                          self->runShortcutCommand(command);
                                  });
    }
    QStringList messages;
    if (m_hotKeys && m_hotKeys->lastReconcileResult()) {
        const auto& result = *m_hotKeys->lastReconcileResult();
        if (!result.blockedBindings.empty())
            messages.append(L10n::shortcutApplyBlocked());
        if (!result.applyResult.applied) {
            const auto& apply = result.applyResult;
            QString reason;
            if (apply.registrationFailure)
                reason = QString::number(apply.registrationFailure->code);
            else if (apply.validationFailure)
                reason = apply.validationFailure->description();
            messages.append(L10n::shortcutApplyFailed(reason));
        }
        if (!result.cleanupFailures.empty())
            messages.append(L10n::shortcutCleanupFailed());
    }
    m_shortcutFailureMessage = messages.isEmpty()
                                   ? std::nullopt
                                   : std::optional<QString>(messages.join(QLatin1Char('\n')));
    updateCaptureMenuEquivalents(nullptr);
}

void AppDelegate::showCaptureError(const ShellCaptureService::Failure& failure) {
    QString help = failure.description;
    if (failure.permissionDenied)
        help = L10n::capturePermissionHelp() +
               L10n::runningAppPath(QCoreApplication::applicationFilePath()) +
               QStringLiteral("\n\n") + failure.description;
    QMessageBox alert;
    prepareAlert(alert, QMessageBox::Warning, L10n::captureFailed(), help);
    alert.setObjectName(QStringLiteral("captureFailed"));
    alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
    QPushButton* settings = nullptr;
    if (failure.permissionDenied)
        settings = alert.addButton(L10n::openScreenRecordingSettings(), QMessageBox::ActionRole);
    m_runAlert(alert);
    if (settings && alert.clickedButton() == settings)
        openCapturePermission();
}

// Hand-off.

void AppDelegate::copyActiveShotWhenAutomatic() {
    const auto active = m_workspace->activeID();
    if (m_defaults->boolValue(QStringLiteral("automaticCopy")).value_or(true) && active &&
        m_workspace->isOpen(*active))
        m_workspace->copyActiveImage();
}

void AppDelegate::onCapture(ImageAsset::Pointer asset, QString title, QRectF frame) {
    if (m_terminating)
        return;
    if (m_clipboardCaptureRequested) {
        m_clipboardCaptureRequested = false;
        finishClipboardCapture({{std::move(asset), std::move(title)}}, 0, QCursor::pos(), {});
        return;
    }
    ShellShotWorkspace::Presentation presentation;
    presentation.captureFrame = frame;
    auto session = std::make_unique<DocumentSession>(std::move(asset), title);
    const QUuid id = session->document().id;
    m_workspace->present(std::move(session), presentation);
    ProductFeedback::raise(ProductFeedback::Event::captureCompleted);
    copyActiveShotWhenAutomatic();
    m_automationCapture.finish({{id}, {}});
}

void AppDelegate::onFullDisplayCapture(std::vector<ShellCaptureService::DisplayCapture> captures,
                                       std::vector<ShellCaptureService::DisplayFailure> failures) {
    if (m_terminating)
        return;
    for (const auto& capture : captures)
        FullscreenCaptureTransition::flash(ShotScreens::space().fromQt(capture.frame));
    QStringList failureTexts;
    for (const auto& failure : failures)
        failureTexts.append(failure.failure.description);
    const auto preferredCapture =
        std::find_if(captures.begin(), captures.end(), [](const auto& c) { return c.isPreferred; });

    if (m_clipboardCaptureRequested) {
        m_clipboardCaptureRequested = false;
        std::vector<std::pair<ImageAsset::Pointer, QString>> pairs;
        for (const auto& capture : captures)
            pairs.emplace_back(capture.asset, capture.title);
        const std::optional<int> preferred =
            preferredCapture == captures.end()
                ? std::nullopt
                : std::optional<int>(int(preferredCapture - captures.begin()));
        finishClipboardCapture(std::move(pairs), preferred, QCursor::pos(), failureTexts);
        return;
    }

    std::optional<std::uint32_t> preferredDisplay;
    if (preferredCapture != captures.end())
        preferredDisplay = preferredCapture->displayID;
    else if (!captures.empty())
        preferredDisplay = captures.front().displayID;
    // The preferred display's shot is made last, so it ends up in front.
    std::stable_partition(captures.begin(), captures.end(), [&](const auto& capture) {
        return capture.displayID != preferredDisplay;
    });
    std::vector<QUuid> made;
    for (auto& capture : captures) {
        ShellShotWorkspace::Presentation presentation;
        presentation.displayCaptureFrame = capture.frame;
        presentation.activate = capture.displayID == preferredDisplay;
        auto session = std::make_unique<DocumentSession>(capture.asset, capture.title);
        made.push_back(session->document().id);
        m_workspace->present(std::move(session), presentation);
    }
    if (!captures.empty()) {
        // One shutter for the whole batch.
        ProductFeedback::raise(ProductFeedback::Event::captureCompleted);
        copyActiveShotWhenAutomatic();
    }
    // A script that waits is told of the failed displays instead of the user.
    if (m_automationCapture.isWaiting()) {
        m_automationCapture.finish({std::move(made), failureTexts});
        return;
    }
    if (!failures.empty()) {
        ShellCaptureService::Failure partial;
        partial.description = L10n::captureDisplayPartialFailure(qsizetype(failures.size()),
                                                                 qsizetype(captures.size())) +
                              QLatin1Char('\n') + failureTexts.join(QLatin1Char('\n'));
        showCaptureError(partial);
    }
}

void AppDelegate::onCountdownChanged(std::optional<int> remaining) {
    if (remaining) {
        if (!m_captureCountdown) {
            m_captureCountdown = std::make_unique<CaptureCountdownController>();
            QPointer<AppDelegate> self(this);
            m_captureCountdown->onCancel = [self] {
                if (self)
                    self->m_capture->cancel(true);
            };
        }
        if (!m_captureCountdown->isRunning())
            m_workspace->returnToPriorApp();
    }
    if (m_captureCountdown)
        m_captureCountdown->update(remaining);
}

void AppDelegate::onCaptureError(const ShellCaptureService::Failure& failure) {
    if (m_capturePalette)
        (void)m_capturePalette->dismissPending();
    m_clipboardCaptureRequested = false;
    if (m_automationCapture.isWaiting()) {
        m_automationCapture.fail(std::make_exception_ptr(WorkspaceError(failure.description)));
        return;
    }
    showCaptureError(failure);
}

void AppDelegate::onCaptureCancel() {
    // A selection ended in its overlay leaves the palette open otherwise, refusing every show.
    if (m_capturePalette && m_capturePalette->dismissPending() &&
        m_capturePalette->callbacks.onCancel)
        m_capturePalette->callbacks.onCancel();
    m_clipboardCaptureRequested = false;
    m_automationCapture.cancel();
    if (m_captureReturnID && m_workspace->isOpen(*m_captureReturnID)) {
        m_workspace->activate(*m_captureReturnID);
        return;
    }
    m_workspace->returnToPriorApp();
}

void AppDelegate::onCaptureInterrupted() {
    m_clipboardCaptureRequested = false;
    m_automationCapture.cancel();
    m_captureReturnID.reset();
}

// Clipboard delivery.

void AppDelegate::finishClipboardCapture(
    std::vector<std::pair<ImageAsset::Pointer, QString>> captures, std::optional<int> preferred,
    QPointF point, QStringList captureFailures) {
    m_workspace->returnToPriorApp();
    std::vector<RenderSnapshot> snapshots;
    std::vector<std::shared_ptr<DocumentReference>> holds;
    for (auto& [asset, title] : captures) {
        snapshots.push_back(DocumentSession(asset, title).snapshot());
        holds.push_back(m_workspace->hold(snapshots.back().document().id));
    }
    const TaskHandle<ClipboardStore> store = m_tasks.spawn(
        storeClipboardDocuments(m_workspace, snapshots, holds, std::move(captureFailures)));
    std::optional<TaskHandle<ShellShotWorkspace::CopyOutcome>> copy;
    if (preferred && *preferred >= 0 && std::size_t(*preferred) < snapshots.size()) {
        const RenderSnapshot chosen = snapshots[std::size_t(*preferred)];
        copy = m_workspace->copy([store, chosen] { return clipboardSnapshot(store, chosen); },
                                 m_workspace->hold(chosen.document().id));
    }
    m_clipboardOutputTask = m_tasks.spawn(deliverClipboardCapture(
        QPointer<AppDelegate>(this), m_workspace, store, copy, point, std::move(holds)));
}

Task<AppDelegate::ClipboardStore> AppDelegate::storeClipboardDocuments(
    std::shared_ptr<ShellShotWorkspace> workspace, std::vector<RenderSnapshot> snapshots,
    std::vector<std::shared_ptr<DocumentReference>> holds, QStringList captureFailures) {
    ClipboardStore result{{}, std::move(captureFailures)};
    for (std::size_t index = 0; index < snapshots.size(); ++index) {
        co_await holds[index]->waitUntilRegistered();
        try {
            co_await workspace->store(snapshots[index]);
            result.stored.push_back(snapshots[index].document().id);
        } catch (const WorkspaceError& error) {
            result.failures.append(error.description());
        }
    }
    co_return result;
}

Task<RenderSnapshot> AppDelegate::clipboardSnapshot(TaskHandle<ClipboardStore> store,
                                                    RenderSnapshot snapshot) {
    // Nothing reaches the clipboard before its document is safely stored.
    const ClipboardStore stored = co_await store.value();
    const auto& ids = stored.stored;
    if (std::find(ids.begin(), ids.end(), snapshot.document().id) == ids.end())
        throw WorkspaceError(stored.failures.isEmpty() ? L10n::checkpointFailed()
                                                       : stored.failures.first());
    co_return snapshot;
}

Task<void> AppDelegate::deliverClipboardCapture(
    QPointer<AppDelegate> self, std::shared_ptr<ShellShotWorkspace> workspace,
    TaskHandle<ClipboardStore> store,
    std::optional<TaskHandle<ShellShotWorkspace::CopyOutcome>> copy, QPointF point,
    std::vector<std::shared_ptr<DocumentReference>> holds) {
    ClipboardStore stored = co_await store.value();
    QStringList failures = stored.failures;
    if (copy) {
        const ShellShotWorkspace::CopyOutcome outcome = co_await copy->value();
        if (outcome.result == ShellShotWorkspace::CopyResult::copied) {
            ProductFeedback::raise(ProductFeedback::Event::copied);
            if (self && !self->m_terminating)
                self->m_clipboardConfirmation->show(ShotScreens::space().fromQt(point));
        } else if (outcome.result == ShellShotWorkspace::CopyResult::failed &&
                   !failures.contains(outcome.message)) {
            failures.append(outcome.message);
        }
    }
    for (const auto& hold : holds)
        co_await hold->finish();
    workspace->enqueueAutomaticStorage();
    if (!self)
        co_return;
    self->m_clipboardOutputTask.reset();
    if (failures.isEmpty())
        co_return;
    if (self->m_terminating) {
        for (const QString& failure : failures)
            self->collectOutputFailure(failure);
        co_return;
    }
    self->showWorkspaceError(failures.join(QLatin1Char('\n')));
}

} // namespace vistrel
