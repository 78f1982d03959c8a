// Automation: addresses and bus calls carried out through the delegate's own commands, and the
// capture that answers only once its shots are stored.

#include "App/Shell/AppDelegate.h"

#include "App/Intents/AppAutomationBridge.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Recognition/TextRecognizer.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QAction>
#include <QApplication>

namespace vistrel {

namespace {

using Action = AutomationRequest::Action;
using Status = AutomationResponse::Status;

AutomationResponse completed(const AutomationRequest& request,
                             std::optional<QUuid> documentID = std::nullopt,
                             std::optional<QString> text = std::nullopt) {
    return AutomationResponse(request.id, Status::completed, L10n::automationCompleted(),
                              documentID, std::move(text));
}

Task<AutomationResponse> answered(AutomationResponse response) {
    co_return response;
}

[[noreturn]] void refuse(AutomationFailure failure) {
    throw AutomationError(failure);
}

} // namespace

Task<QString> AppDelegate::recognizeShotText(RenderSnapshot snapshot) {
    TextRecognitionConfiguration configuration;
    configuration.languages = {QStringLiteral("ko-KR"), QStringLiteral("en-US")};
    configuration.automaticallyDetectsLanguage = true;
    configuration.usesLanguageCorrection = true;
    configuration.recognizesQRCodes = true;
    const auto recognized =
        co_await TextRecognizer::recognize(std::move(snapshot), std::move(configuration));
    if (!recognized)
        throw WorkspaceError(errorDescription(recognized.error()));
    co_return recognized->text();
}

AutomationCommandRouter& AppDelegate::automationRouter() {
    if (!m_automationRouter) {
        QPointer<AppDelegate> self(this);
        m_automationRouter =
            std::make_unique<AutomationCommandRouter>([self](AutomationRequest request) {
                return performAutomation(self, std::move(request));
            });
    }
    return *m_automationRouter;
}

void AppDelegate::publishAutomation() {
    AppAutomationBridge::router = &automationRouter();
    m_automationPublished = true;
    if (m_makeAutomationBus)
        m_automationBus = m_makeAutomationBus();
    // One after another, in the order they came: together the later ones would find the
    // router busy with the first.
    std::vector<AutomationRequest> queued;
    for (const QString& address : std::exchange(m_pendingAutomationURLs, {})) {
        if (const auto request = AutomationRequest::parse(address))
            queued.push_back(*request);
    }
    if (!queued.empty() && !m_terminating)
        m_tasks.spawn(runAutomationAddresses(QPointer<AppDelegate>(this), std::move(queued)));
}

void AppDelegate::dispatchAutomation(const QString& address) {
    if (m_terminating)
        return;
    const auto request = AutomationRequest::parse(address);
    if (!request) {
        if (m_automationResultItem)
            m_automationResultItem->setText(
                L10n::automationLastResult(request.error().description()));
        return;
    }
    m_tasks.spawn(runAutomationAddresses(QPointer<AppDelegate>(this), {*request}));
}

Task<void> AppDelegate::runAutomationAddresses(QPointer<AppDelegate> self,
                                               std::vector<AutomationRequest> requests) {
    for (const AutomationRequest& request : requests) {
        if (!self || self->m_terminating)
            co_return;
        // An address has no one to answer: the response only reaches the router's history.
        const AutomationResponse response = co_await self->automationRouter().execute(request);
        if (self && self->m_automationResultItem) {
            self->m_automationResultItem->setText(L10n::automationLastResult(response.message));
            self->m_automationResultItem->setToolTip(response.message);
        }
    }
}

Task<AutomationResponse> AppDelegate::performAutomation(QPointer<AppDelegate> self,
                                                        AutomationRequest request) {
    if (!self)
        refuse(AutomationFailure::notReady);
    co_return co_await self->automationAction(request);
}

Task<AutomationResponse> AppDelegate::automationAction(const AutomationRequest& request) {
    if (m_terminating || !m_workspace)
        refuse(AutomationFailure::notReady);
    switch (request.action) {
    case Action::capture: {
        if (automationCaptureBusy())
            refuse(AutomationFailure::busy);
        const auto ended = m_automationCapture.wait(request.id);
        startAutomationCapture(request);
        // The gate declined, or the service would not start.
        if (!m_capture->isWorking())
            m_automationCapture.fail(
                std::make_exception_ptr(AutomationError(AutomationFailure::notReady)));
        return automationCapture(QPointer<AppDelegate>(this), m_workspace, request, ended);
    }
    case Action::cancelCapture:
        return answered(cancelAutomationCapture(request));
    case Action::library:
        showRecent();
        return answered(completed(request));
    case Action::recognizeText:
        return recognizeForAutomation(m_workspace, m_recognizeText, request,
                                      automationDocument(request));
    case Action::copyImage: {
        const QUuid id = automationDocument(request);
        if (m_workspace->openDocument(id) && !m_workspace->canAcceptAutomation(id))
            refuse(AutomationFailure::busy);
        const auto copy = m_workspace->copyDocument(id);
        if (!copy)
            refuse(AutomationFailure::busy);
        return copyForAutomation(*copy, request, id);
    }
    case Action::exportDialog:
        return answered(exportForAutomation(request));
    case Action::hideReferences:
        m_workspace->hideReferences();
        return answered(completed(request));
    case Action::restoreReferences:
        m_workspace->restoreReferences();
        return answered(completed(request));
    }
    refuse(AutomationFailure::invalid);
}

QUuid AppDelegate::automationDocument(const AutomationRequest& request) const {
    if (request.documentID)
        return *request.documentID;
    if (const auto active = m_workspace->activeID())
        return *active;
    refuse(AutomationFailure::noImage);
}

// Capture.

bool AppDelegate::automationCaptureBusy() const {
    const auto active = m_workspace->activeID();
    return QApplication::activeModalWidget() || m_clipboardOutputTask || m_capture->isWorking() ||
           scrollCaptureBusy() || recorderBusy() ||
           (m_capturePalette && m_capturePalette->isReady()) ||
           (active && !m_workspace->canAcceptAutomation(*active));
}

void AppDelegate::startAutomationCapture(const AutomationRequest& request) {
    ShellCaptureService::Request capture;
    capture.delaySeconds = int(request.delaySeconds);
    capture.allowsIntentSwitch = false;
    switch (*request.captureMode) {
    case AutomationRequest::CaptureMode::region:
        capture.regionPreset = request.regionPreset;
        break;
    case AutomationRequest::CaptureMode::window:
        capture.mode = ShellCaptureService::Mode::window;
        break;
    case AutomationRequest::CaptureMode::previous:
        capture.previousRegion = true;
        break;
    case AutomationRequest::CaptureMode::all:
        captureAllDisplays(int(request.delaySeconds), false);
        return;
    }
    startCapture(capture, false);
}

Task<AutomationResponse> AppDelegate::automationCapture(
    QPointer<AppDelegate> self, std::shared_ptr<ShellShotWorkspace> workspace,
    AutomationRequest request, ParkedContinuation<AutomationCaptureOutcome> ended) {
    AutomationCaptureOutcome outcome;
    {
        // The router cancels on quit or when its caller goes: the session ends, and with it
        // this request's wait (never another request's).
        const CancellationHandler cancelled([self, id = request.id] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, id] {
                    if (!self || !self->m_automationCapture.isWaitingFor(id))
                        return;
                    self->m_capture->cancel(true);
                    self->m_automationCapture.cancel();
                },
                Qt::QueuedConnection);
        });
        outcome = co_await ended;
    }
    // Durable means readable back from the store.
    co_await workspace->waitForCheckpoints();
    std::vector<QUuid> durable;
    QStringList failures = outcome.failures;
    for (const QUuid& id : outcome.ids) {
        try {
            (void)co_await workspace->storedDocument(id);
            durable.push_back(id);
        } catch (const WorkspaceError& error) {
            failures.append(error.description());
        }
    }
    if (durable.empty() && failures.isEmpty())
        failures.append(errorDescription(AutomationFailure::noImage));
    const std::optional<QUuid> last =
        durable.empty() ? std::nullopt : std::optional<QUuid>(durable.back());
    if (failures.isEmpty())
        co_return AutomationResponse(request.id, Status::completed, L10n::automationCompleted(),
                                     last, std::nullopt, durable);
    co_return AutomationResponse(request.id, Status::failed, failures.join(QLatin1Char('\n')), last,
                                 std::nullopt, durable);
}

AutomationResponse AppDelegate::cancelAutomationCapture(const AutomationRequest& request) {
    m_capture->cancel(true);
    if (m_capturePalette && m_capturePalette->dismissPending() &&
        m_capturePalette->callbacks.onCancel)
        m_capturePalette->callbacks.onCancel();
    m_automationCapture.cancel();
    return completed(request);
}

// Text, copy and export.

Task<AutomationResponse>
AppDelegate::recognizeForAutomation(std::shared_ptr<ShellShotWorkspace> workspace,
                                    std::function<Task<QString>(RenderSnapshot)> recognize,
                                    AutomationRequest request, QUuid id) {
    // Retention and trash leave the document alone while it is read.
    const std::shared_ptr<DocumentReference> hold = workspace->hold(id);
    co_await hold->waitUntilRegistered();
    std::exception_ptr error;
    AutomationResponse response;
    try {
        response = co_await recognizeHeldDocument(workspace, std::move(recognize), request, id);
    } catch (...) {
        error = std::current_exception();
    }
    co_await hold->finish();
    if (error)
        std::rethrow_exception(error);
    co_return response;
}

Task<AutomationResponse>
AppDelegate::recognizeHeldDocument(std::shared_ptr<ShellShotWorkspace> workspace,
                                   std::function<Task<QString>(RenderSnapshot)> recognize,
                                   AutomationRequest request, QUuid id) {
    std::optional<RenderSnapshot> snapshot;
    if (workspace->openDocument(id)) {
        if (!workspace->canAcceptAutomation(id))
            refuse(AutomationFailure::busy);
        snapshot = workspace->composedSnapshot(id);
        if (!snapshot)
            refuse(AutomationFailure::busy);
    } else {
        snapshot = co_await workspace->storedSnapshot(id);
    }
    if (snapshot->document().trashedAt)
        refuse(AutomationFailure::noImage);
    const QString text = co_await recognize(*snapshot);

    // Edits, a trash or a close may have come while the text was read.
    std::optional<ShotDocument> current = workspace->openDocument(id);
    if (current && workspace->isClosing(id))
        throw CancellationError();
    if (!current)
        current = co_await workspace->storedDocument(id);
    const ShotDocument& read = snapshot->document();
    if (!(current->edits == read.edits) || current->content != read.content || current->trashedAt)
        refuse(AutomationFailure::imageChanged);
    co_return completed(request, id, text);
}

Task<AutomationResponse>
AppDelegate::copyForAutomation(TaskHandle<ShellShotWorkspace::CopyOutcome> copy,
                               AutomationRequest request, QUuid id) {
    const ShellShotWorkspace::CopyOutcome outcome = co_await copy.value();
    switch (outcome.result) {
    case ShellShotWorkspace::CopyResult::copied:
        co_return completed(request, id);
    case ShellShotWorkspace::CopyResult::superseded:
        co_return AutomationResponse(request.id, Status::cancelled, L10n::cancel(), id);
    case ShellShotWorkspace::CopyResult::failed:
        break;
    }
    co_return AutomationResponse(request.id, Status::failed, outcome.message, id);
}

AutomationResponse AppDelegate::exportForAutomation(const AutomationRequest& request) {
    const auto active = m_workspace->activeID();
    if (!active || !m_workspace->openDocument(*active))
        refuse(AutomationFailure::noImage);
    if (!m_workspace->canAcceptAutomation(*active))
        refuse(AutomationFailure::busy);
    m_workspace->exportImage(*active);
    return AutomationResponse(request.id, Status::started, L10n::automationStarted(), *active);
}

} // namespace vistrel
