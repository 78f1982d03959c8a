// The synthetic check of automation captures: the real router, handler, capture command and
// capture service over one synthetic display, a private store and a private clipboard.

#include "App/Shell/AppDelegate.h"

#include "App/Capture/CaptureService.h"
#include "App/Shell/ActivationPolicy.h"
#include "App/Shell/CaptureServiceBridge.h"
#include "Platform/ScreenCapture/ScreenDisplay.h"
#include "Platform/ScreenCapture/ShareableContent.h"
#include "Platform/Session/SessionEvents.h"

#include "VistrelKit/Capture/CaptureRegionMemory.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Values/ImageFailure.h"

namespace vistrel {

namespace {

constexpr std::uint32_t syntheticDisplay = 77;
const Rect syntheticFrame(-100, 80, 200, 150);
constexpr int pollLimit = 1'000;

Task<void> poll() {
    co_await ContinuousClock::shared().sleep(std::chrono::milliseconds(2));
}

// What the fakes of one run share.
struct SyntheticRun {
    bool holds = false;
    std::optional<ParkedContinuation<QImage>> parked;
    int stored = 0;
};

} // namespace

Task<void> AppDelegate::storeSyntheticCapture(QPointer<AppDelegate> self,
                                              std::shared_ptr<ShellShotWorkspace> workspace,
                                              ImageAsset::Pointer asset, QString title,
                                              std::function<void()> stored) {
    // Stored and kept, never shown: the document stays closed.
    DocumentSession session(std::move(asset), title);
    session.setKept(true);
    std::exception_ptr error;
    try {
        co_await workspace->store(session.snapshot());
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        self->m_automationCapture.fail(error);
        co_return;
    }
    stored();
    self->m_automationCapture.finish({{session.document().id}, {}});
}

Task<std::map<QString, bool>>
AppDelegate::verifySyntheticAutomationCapture(std::shared_ptr<ShellShotWorkspace> workspace,
                                              QImage image, std::function<bool()> runsHidden) {
    const bool hidden = runsHidden ? runsHidden() : ActivationPolicy::shared().isHiddenRun();
    const auto remembered = CaptureRegionMemory::make(syntheticDisplay, syntheticFrame,
                                                      PixelSize{400, 300}, Rect(-80, 100, 40, 30));
    if (!remembered || !hidden || !workspace)
        throw AutomationError(AutomationFailure::notReady);
    const auto run = std::make_shared<SyntheticRun>();

    CaptureService::Sources sources;
    sources.regionStore = CaptureRegionStore{
        [] { return true; },
        [encoded = remembered->encoded()] { return std::optional<QByteArray>(encoded); },
        [](const std::optional<QByteArray>&) {}};
    // No desktop event reaches the synthetic session, and the real screens are never read.
    SessionEvents quiet;
    sources.sessionEvents = &quiet;
    sources.contentProvider = []() -> Task<ShareableContent> {
        throw OutputError(ImageFailure::unreadable);
    };
    sources.displaySnapshotProvider = [] {
        return std::vector<CaptureService::DisplaySnapshot>{
            {syntheticDisplay, syntheticFrame, 2.0, ColorSpaceName::sRGB}};
    };
    sources.fullDisplayProvider = [run, image](std::vector<CaptureService::DisplaySnapshot>)
        -> Task<std::vector<CaptureService::DisplayAcquisition>> {
        co_return std::vector<CaptureService::DisplayAcquisition>{
            {syntheticDisplay, [run, image]() -> Task<QImage> {
                 if (!run->holds)
                     co_return image;
                 run->parked.emplace();
                 co_return co_await *run->parked;
             }}};
    };
    auto service = std::make_unique<CaptureService>(std::move(sources));
    CaptureService& capture = *service;

    Environment environment;
    const std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    environment.defaults = defaults.get();
    environment.capture = std::make_unique<CaptureServiceBridge>(std::move(service));
    environment.makeWorkspace = [workspace](std::optional<QString>) { return workspace; };
    environment.showsTrayIcon = false;
    AppDelegate delegate(CommandLine({QStringLiteral("vistrel")}), std::move(environment));
    // Launch never runs for this delegate: it gets the workspace and callbacks of its own.
    delegate.m_workspace = workspace;
    QPointer<AppDelegate> self(&delegate);
    auto& callbacks = delegate.m_capture->callbacks;
    callbacks = {};
    callbacks.onCapture = [self, run, workspace](ImageAsset::Pointer asset, QString title, QRectF) {
        if (self)
            self->m_tasks.spawn(storeSyntheticCapture(self, workspace, std::move(asset),
                                                      std::move(title), [run] { ++run->stored; }));
    };
    callbacks.onError = [self](ShellCaptureService::Failure failure) {
        if (self)
            self->m_automationCapture.fail(
                std::make_exception_ptr(WorkspaceError(failure.description)));
    };
    callbacks.onCancel = [self] {
        if (self)
            self->m_automationCapture.cancel();
    };
    AutomationCommandRouter& router = delegate.automationRouter();
    auto capturing = [] {
        AutomationRequest request;
        request.id = QUuid::createUuid();
        request.action = AutomationRequest::Action::capture;
        request.captureMode = AutomationRequest::CaptureMode::previous;
        return request;
    };

    std::map<QString, bool> checks;
    const AutomationResponse first = co_await router.execute(capturing());
    checks[QStringLiteral("automation_capture_waits_for_durable_document_id")] =
        first.status == AutomationResponse::Status::completed && first.documentID &&
        run->stored == 1;
    if (first.documentID) {
        const ShotDocument stored = co_await workspace->storedDocument(*first.documentID);
        checks[QStringLiteral("automation_result_matches_real_synthetic_crop")] =
            stored.pixelSize == PixelSize{80, 60};
        AutomationRequest copy;
        copy.id = QUuid::createUuid();
        copy.action = AutomationRequest::Action::copyImage;
        copy.documentID = first.documentID;
        checks[QStringLiteral("automation_copy_resolves_closed_document_on_private_board")] =
            (co_await router.execute(copy)).status == AutomationResponse::Status::completed;
    }

    run->holds = true;
    const TaskHandle<AutomationResponse> second =
        spawnDetached(MainExecutor::shared(), router.execute(capturing()));
    int polls = 0;
    while (!(run->parked && run->parked->isParked())) {
        if (++polls > pollLimit) {
            second.cancel();
            (void)co_await second.valueOnceEnded();
            throw AutomationError(AutomationFailure::notReady);
        }
        co_await poll();
    }
    AutomationRequest cancel;
    cancel.id = QUuid::createUuid();
    cancel.action = AutomationRequest::Action::cancelCapture;
    const AutomationResponse cancelled = co_await router.execute(cancel);
    const AutomationResponse late = co_await second.valueOnceEnded();
    // The image now arrives after the cancel: it must come to nothing.
    run->parked->resume(image);
    for (polls = 0; capture.outstandingAcquisitions() != 0 && polls < pollLimit; ++polls)
        co_await poll();
    checks[QStringLiteral(
        "automation_cancel_discards_late_capture_without_releasing_worker_early")] =
        cancelled.status == AutomationResponse::Status::completed &&
        late.status == AutomationResponse::Status::cancelled && run->stored == 1 &&
        capture.outstandingAcquisitions() == 0;
    co_return checks;
}

} // namespace vistrel
