#include "App/ScrollCapture/ScrollCaptureController.h"

#include "App/ScrollCapture/ScrollCapturePanel.h"
#include "App/ScrollCapture/ScrollCaptureWorker.h"
#include "App/Shot/ShotScreens.h"
#include "Platform/Session/SessionEvents.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QGuiApplication>

#include <limits>

namespace vistrel {

namespace {

using Phase = ScrollCaptureController::Phase;

// Long enough for the windows under an unmapped bar to paint themselves again.
constexpr Nanoseconds exposeSettle = std::chrono::milliseconds(100);

bool isEndPhase(Phase phase) {
    return phase == Phase::completed || phase == Phase::cancelled || phase == Phase::failed;
}

CaptureError timedOut() {
    return PlatformError(QStringLiteral("Vistrel.ScrollCapture"), 1, L10n::captureTimedOut());
}

} // namespace

ScrollCaptureController::ScrollCaptureController(SessionEvents& sessionEvents, Clock& clock,
                                                 QObject* parent)
    : QObject(parent)
    , m_clock(clock) {
    for (const auto signal :
         {&SessionEvents::screenParametersChanged, &SessionEvents::willSleep,
          &SessionEvents::screensDidSleep, &SessionEvents::sessionDidResignActive})
        connect(&sessionEvents, signal, this,
                [this] { cancel({.notify = false, .includingFinish = true}); });
}

ScrollCaptureController::~ScrollCaptureController() = default;

bool ScrollCaptureController::start(ScrollCaptureRequest request, Presentation presentation) {
    if (m_starting || m_task || !onComplete)
        return false;
    m_starting = true;
    Completion complete = onComplete;
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    m_finishRequested = false;
    m_acceptedFrames = 0;
    m_outputSize = {};
    setPhase(Phase::capturing);
    if (m_generation != token) {
        m_starting = false;
        return false;
    }
    if (presentation == Presentation::progressBar)
        showPanel(request.presentationFrame);
    auto worker = std::make_shared<ScrollCaptureWorker>(ScrollStitchLimits::largest());
    m_task = m_tasks.spawn(run(
        Self(this), {token, std::move(request), std::move(complete), std::move(worker), &m_clock}));
    m_starting = false;
    return true;
}

bool ScrollCaptureController::requestFinish() {
    if (!isBusy() || m_phase != Phase::capturing || m_acceptedFrames == 0 || m_finishRequested)
        return false;
    m_finishRequested = true;
    refresh();
    return true;
}

void ScrollCaptureController::cancel(CancelOptions options) {
    if (!isBusy() || isEndPhase(m_phase) ||
        (!options.includingFinish && m_phase == Phase::finishing))
        return;
    m_generation = QUuid::createUuid();
    m_finishRequested = false;
    // The task field stays until the task ends: a new start waits for the frame in flight.
    if (m_task)
        m_task->cancel();
    setPhase(Phase::cancelled);
    hidePanel();
    if (options.notify && onCancel)
        onCancel();
}

// The capture task.

void ScrollCaptureController::ensureCurrent(const Self& self, const QUuid& token) {
    if (!self || self->m_generation != token)
        throw CancellationError();
    checkCancellation();
}

Task<void> ScrollCaptureController::run(Self self, Capture capture) {
    std::exception_ptr error;
    try {
        co_await collect(self, capture);
    } catch (...) {
        error = std::current_exception();
    }
    // No job of the worker runs now: dropping it drops the stitcher's pixels.
    capture.worker.reset();
    if (self)
        self->endCapture(capture.token, error);
}

Task<void> ScrollCaptureController::collect(Self self, const Capture& capture) {
    for (std::uint64_t sequence = 0;; ++sequence) {
        ensureCurrent(self, capture.token);
        const ScrollAppendResult result = co_await acquireAndAppend(self, capture, sequence);
        ensureCurrent(self, capture.token);
        self->noteFrame(result);
        ensureCurrent(self, capture.token);
        if (self->m_finishRequested && self->m_phase == Phase::capturing)
            break;
        // The sequence never wraps.
        if (sequence == std::numeric_limits<std::uint64_t>::max())
            throw CaptureError(ScrollCaptureFailure::unorderedFrame);
        co_await capture.clock->sleep(frameInterval);
        ensureCurrent(self, capture.token);
    }
    self->setPhase(Phase::finishing);
    ImageAsset::Pointer asset = co_await capture.worker->finish();
    ensureCurrent(self, capture.token);
    co_await capture.complete(std::move(asset), capture.request.title,
                              capture.request.presentationFrame);
    ensureCurrent(self, capture.token);
}

Task<ScrollAppendResult> ScrollCaptureController::acquireAndAppend(Self self,
                                                                   const Capture& capture,
                                                                   std::uint64_t sequence) {
    const QUuid acquisition = QUuid::createUuid();
    self->m_currentAcquisition = acquisition;
    const TaskHandle<void> deadline =
        self->m_tasks.spawn(expireFrame(self, capture.clock, capture.token, acquisition));
    std::exception_ptr error;
    std::optional<ScrollAppendResult> result;
    try {
        QImage image = co_await grab(self, capture);
        ensureCurrent(self, capture.token);
        const double timestamp = std::chrono::duration<double>(capture.clock->now()).count();
        result = co_await capture.worker->append(std::move(image), capture.request.identity,
                                                 sequence, timestamp);
    } catch (...) {
        error = std::current_exception();
    }
    deadline.cancel();
    if (self && self->m_currentAcquisition == acquisition)
        self->m_currentAcquisition.reset();
    if (error)
        std::rethrow_exception(error);
    co_return *result;
}

// Where the bar cannot keep clear of the region it leaves the screen for every grab: the
// pixels must be right before the bar is seen.
Task<QImage> ScrollCaptureController::grab(Self self, const Capture& capture) {
    ScrollCapturePanel* panel = self->m_panel.get();
    if (!self->m_placement.unmapsForGrab || !panel || !panel->isVisible())
        co_return co_await capture.request.acquire();
    panel->hide();
    QGuiApplication::sync();
    std::exception_ptr error;
    QImage image;
    try {
        co_await capture.clock->sleep(exposeSettle);
        image = co_await capture.request.acquire();
    } catch (...) {
        error = std::current_exception();
    }
    if (self && self->m_generation == capture.token && self->m_panel)
        self->m_panel->show();
    if (error)
        std::rethrow_exception(error);
    co_return image;
}

Task<void> ScrollCaptureController::expireFrame(Self self, Clock* clock, QUuid token,
                                                QUuid acquisition) {
    co_await clock->sleep(frameDeadline);
    if (self && self->m_generation == token && self->m_currentAcquisition == acquisition)
        self->timeOut();
}

void ScrollCaptureController::noteFrame(const ScrollAppendResult& result) {
    if (const auto* accepted = result.acceptance()) {
        m_outputSize = accepted->totalSize;
        ++m_acceptedFrames;
        m_phase = Phase::capturing;
    } else if (result.overlapIssue()) {
        // A finish asked for during this frame is dropped: there is nothing safe to end on.
        m_finishRequested = false;
        m_phase = Phase::needsOverlap;
    } else {
        m_phase = Phase::capturing;
    }
    setPhase(m_phase);
}

void ScrollCaptureController::timeOut() {
    m_generation = QUuid::createUuid();
    m_finishRequested = false;
    if (m_task)
        m_task->cancel();
    setPhase(Phase::failed);
    hidePanel();
    if (onError)
        onError(timedOut());
}

void ScrollCaptureController::endCapture(const QUuid& token, std::exception_ptr error) {
    const bool current = m_generation == token;
    std::optional<CaptureError> failure;
    if (current && !error)
        setPhase(Phase::completed);
    else if (current && isCancellationError(error))
        setPhase(Phase::cancelled);
    else if (current) {
        failure = CaptureError::from(error);
        setPhase(Phase::failed);
    }
    m_task.reset();
    hidePanel();
    // After the bar has gone: the alert that reports the failure may be modal.
    if (failure && onError)
        onError(*failure);
}

// State and bar.

void ScrollCaptureController::setPhase(Phase phase) {
    m_phase = phase;
    refresh();
    if (onStateChange)
        onStateChange(phase);
}

void ScrollCaptureController::refresh() {
    if (!m_panel)
        return;
    switch (m_phase) {
    case Phase::finishing:
        m_panel->setProgressText(L10n::scrollCaptureFinishing());
        break;
    case Phase::needsOverlap:
        m_panel->setProgressText(L10n::scrollCaptureOverlapHint());
        break;
    default:
        m_panel->setProgressText(
            L10n::scrollCaptureProgress(m_outputSize.width, m_outputSize.height));
    }
    m_panel->setFinishEnabled(m_phase == Phase::capturing && m_acceptedFrames > 0 &&
                              !m_finishRequested);
    m_panel->setCancelEnabled(m_phase != Phase::finishing);
}

void ScrollCaptureController::showPanel(const Rect& region) {
    if (!m_panel) {
        m_panel = std::make_unique<ScrollCapturePanel>();
        const Self self(this);
        m_panel->onFinish = [self] {
            if (self)
                (void)self->requestFinish();
        };
        m_panel->onCancel = [self] {
            if (self)
                self->cancel({.notify = true, .includingFinish = false});
        };
    }
    refresh();
    const QSize size = ScrollCapturePanel::barSize;
    m_placement = ScrollCapturePlacement::choose(Size{double(size.width()), double(size.height())},
                                                 region, ShotScreens::connected());
    const ScreenSpace space = ShotScreens::space();
    m_windowsAside.putAside(space.toQt(region).toAlignedRect(), m_panel.get());
    m_panel->present(space.toQt(m_placement.frame).topLeft().toPoint());
}

void ScrollCaptureController::hidePanel() {
    if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
        QGuiApplication::sync();
    }
    m_windowsAside.restore();
}

} // namespace vistrel
