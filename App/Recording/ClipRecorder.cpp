#include "App/Recording/ClipRecorder.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Recording/ClipLifecycleErrors.h"
#include "App/Recording/ClipRecordingPanel.h"
#include "App/Recording/ClipRecordingPanelPlacement.h"
#include "App/Recording/ClipRecordingSession.h"
#include "App/Recording/ClipRecordingTargetEnvironment.h"
#include "App/Recording/ClipRecordingTargetPolicy.h"
#include "App/Recording/ClipSystemClock.h"
#include "App/Recording/ClipSystemFiles.h"
#include "App/Recording/X11ClipRecordingBackend.h"
#include "App/Shot/ShotScreens.h"

#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "Platform/Session/SystemSessionEvents.h"
#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QDir>
#include <QUuid>

#include <cmath>

namespace vistrel {

namespace {

using SessionState = ClipRecordingSession::State;
using OutcomeKind = ClipRecordingSession::Outcome::Kind;

Task<void> refusedHandoff() {
    throw CancellationError();
    co_return;
}

CapturePalette::Delay delayOf(int seconds) {
    switch (seconds) {
    case 10:
        return CapturePalette::Delay::tenSeconds;
    case 5:
        return CapturePalette::Delay::fiveSeconds;
    default:
        return CapturePalette::Delay::none;
    }
}

// Waits for a session's stop stages; their own failures are the session's to report.
Task<void> finalizationOf(std::shared_ptr<ClipRecordingSession> session) {
    const std::optional<TaskHandle<void>> finalization = session->finalization();
    if (!finalization)
        co_return;
    try {
        co_await finalization->value();
    } catch (const CancellationError&) {
        if (isCancelled())
            throw;
    } catch (...) {
    }
}

} // namespace

ClipRecorder::ClipRecorder(Parts parts)
    : m_parts(std::move(parts))
    , m_tasks(MainExecutor::shared()) {
    if (!m_parts.files)
        m_parts.files = std::make_shared<ClipSystemFiles>();
    if (!m_parts.clock)
        m_parts.clock = std::make_shared<ClipSystemClock>();
    if (!m_parts.media)
        m_parts.media = &ClipMedia::shared();
    if (!m_parts.uptime)
        m_parts.uptime = [] { return double(uptimeNanoseconds()) / 1e9; };
    if (!m_parts.screenMetadataProvider) {
        m_parts.screenMetadataProvider = [this] {
            return ClipRecordingTargetEnvironment::readScreens(screenCapture().displays());
        };
    }
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &ClipRecorder::statusTick);
    if (!m_parts.presentUI)
        return;
    if (!m_parts.sessionEvents)
        m_parts.sessionEvents = std::make_shared<SystemSessionEvents>();
    SessionEvents* events = m_parts.sessionEvents.get();
    const auto interruptBySystem = [this] { interrupt(InterruptionReason::system); };
    connect(events, &SessionEvents::willSleep, this, interruptBySystem);
    connect(events, &SessionEvents::screensDidSleep, this, interruptBySystem);
    connect(events, &SessionEvents::sessionDidResignActive, this, interruptBySystem);
    connect(events, &SessionEvents::screenParametersChanged, this,
            &ClipRecorder::screenParametersChanged);
}

ClipRecorder::~ClipRecorder() {
    m_timer.stop();
    m_windowsAside.restore();
}

ScreenCapture& ClipRecorder::screenCapture() {
    if (!m_parts.capture)
        m_parts.capture = std::make_shared<X11ScreenCapture>();
    return *m_parts.capture;
}

double ClipRecorder::uptime() const {
    return m_parts.uptime();
}

bool ClipRecorder::captureMayBeActive() const {
    if (m_backend && m_backend->captureMayBeActive())
        return true;
    const auto& unresolved = m_parts.registry->unresolved();
    return unresolved && unresolved->backend().captureMayBeActive();
}

bool ClipRecorder::handingOff() const {
    return m_session && m_session->handoffStarted();
}

bool ClipRecorder::mayCancel() const {
    if (m_phase == Phase::idle)
        return false;
    if (!m_session)
        return true;
    if (m_session->handoffStarted())
        return false;
    if (!m_session->discarding() || m_session->markerFailed())
        return true;
    if (m_session->isTerminal() && !m_session->discardResolved())
        return !m_session->backend().captureMayBeActive();
    return false;
}

// Arming.

void ClipRecorder::prepare(const ClipCaptureTarget& target, const ClipRecordingOptions& options) {
    if (m_phase != Phase::idle && m_phase != Phase::blocked)
        return;
    if (m_parts.registry->unresolved()) {
        bringPanelForward();
        if (onError)
            onError(blockedError());
        return;
    }
    m_target = target;
    m_options = options;
    m_terminationIssue = nullptr;
    m_interruptionReason.reset();
    m_firstFrameAt.reset();
    m_lastDisplayedSecond.reset();
    m_pauseTimeline = RecordingTimeline{};
    m_isPaused = false;
    setPhase(Phase::armed);
    if (m_parts.presentUI)
        buildPanel();
}

void ClipRecorder::start() {
    if (m_phase != Phase::armed || !m_target)
        return;
    const QString file =
        QDir(m_parts.staging)
            .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".mp4");
    std::shared_ptr<ClipRecordingBackend> backend;
    if (!m_parts.registry->unresolved() && (m_parts.presentUI || m_parts.backendFactory))
        backend = makeBackend(file);
    if (!backend) {
        const std::exception_ptr error = blockedError();
        if (onError)
            onError(error);
        clear();
        return;
    }
    m_backend = backend;
    m_session = ClipRecordingSession::make(
        {backend, m_parts.files, m_parts.clock, m_parts.timeouts, m_parts.registry});
    setPhase(Phase::starting);
    if (m_panel) {
        m_panel->setStatus(L10n::clipStarting());
        m_panel->primaryButton()->setText(L10n::cancel());
        m_panel->cancelButton()->hide();
    }
    wire(m_session);
    updateStatus();
    const std::shared_ptr<ClipRecordingSession> session = m_session;
    session->begin(delayOf(m_options.delaySeconds));
    if (m_parts.presentUI && m_session == session)
        m_timer.start();
}

std::shared_ptr<ClipRecordingBackend> ClipRecorder::makeBackend(const QString& stagingFile) {
    if (m_parts.backendFactory)
        return m_parts.backendFactory(*m_target, m_options, stagingFile);
    ScreenCapture& capture = screenCapture();
    return std::make_shared<X11ClipRecordingBackend>(
        stagingFile, *m_target, m_options, ClipRecordingTargetEnvironment::system(capture),
        m_parts.capture);
}

// Every callback holds the recorder and the session weakly and does nothing once the session
// is no longer the current one, so a late callback never touches a newer recording.
void ClipRecorder::wire(const std::shared_ptr<ClipRecordingSession>& session) {
    const QPointer<ClipRecorder> self(this);
    const std::weak_ptr<ClipRecordingSession> weak = session;
    const auto current = [self, weak]() -> ClipRecorder* {
        const auto locked = weak.lock();
        return self && locked && self->m_session == locked ? self.data() : nullptr;
    };
    session->onState = [current](SessionState state) {
        if (ClipRecorder* recorder = current())
            recorder->sessionStateChanged(state);
    };
    session->onPreparing = [current] {
        ClipRecorder* recorder = current();
        if (!recorder)
            return;
        recorder->captureBegins();
        if (ClipRecordingPanel* panel = recorder->m_panel.get()) {
            panel->setStatus(L10n::clipStarting());
            panel->primaryButton()->setText(L10n::clipStop());
            panel->cancelButton()->show();
        }
    };
    session->onInterruption = [current](ClipInterruptionReason reason) {
        if (ClipRecorder* recorder = current(); recorder && !recorder->m_interruptionReason)
            recorder->m_interruptionReason = reason;
    };
    session->onCountdown = [current](int seconds) {
        if (ClipRecorder* recorder = current())
            recorder->showStatus(L10n::capturePaletteCountdown(seconds));
    };
    session->onFirstFrame = [current] {
        ClipRecorder* recorder = current();
        if (!recorder)
            return;
        recorder->m_firstFrameAt = recorder->uptime();
        if (ClipRecordingPanel* panel = recorder->m_panel.get()) {
            panel->pauseButton()->setEnabled(true);
            panel->primaryButton()->setText(L10n::clipStop());
            panel->cancelButton()->show();
        }
        if (recorder->onStart)
            recorder->onStart();
    };
    session->onStatus = [current] {
        if (ClipRecorder* recorder = current())
            recorder->updateStatus();
    };
    const Point center = m_target ? m_target->center : Point{};
    session->onHandoff = [current, center](QString file, bool interrupted) -> Task<void> {
        ClipRecorder* recorder = current();
        if (!recorder || !recorder->onRecording)
            return refusedHandoff();
        return recorder->onRecording(std::move(file), interrupted, center);
    };
    session->onTerminal = [current, weak](const ClipRecordingSession::Outcome& outcome) {
        ClipRecorder* recorder = current();
        if (const auto locked = weak.lock(); recorder && locked)
            recorder->sessionEnded(*locked, outcome);
    };
    session->onSettled = [current](bool resolved) {
        ClipRecorder* recorder = current();
        if (!recorder)
            return;
        if (resolved)
            recorder->m_terminationIssue = nullptr;
        recorder->clear();
    };
}

void ClipRecorder::sessionStateChanged(ClipRecordingSession::State state) {
    switch (state) {
    case SessionState::starting:
        setPhase(Phase::starting);
        break;
    case SessionState::recording:
        setPhase(Phase::recording);
        break;
    case SessionState::finishing:
        setPhase(Phase::finishing);
        showStatus(L10n::clipFinishing());
        if (m_panel)
            m_panel->primaryButton()->setEnabled(false);
        break;
    case SessionState::blocked:
        setPhase(Phase::blocked);
        m_timer.stop();
        break;
    case SessionState::finished:
        break;
    }
    updateStatus();
}

void ClipRecorder::sessionEnded(const ClipRecordingSession& session,
                                const ClipRecordingSession::Outcome& outcome) {
    const bool blocked = session.state() == SessionState::blocked;
    m_terminationIssue = blocked ? blockedError(session.issue()) : session.issue();
    if (session.state() == SessionState::finished)
        clear();
    else
        updateStatus();
    switch (outcome.kind) {
    case OutcomeKind::recorded:
        break;
    case OutcomeKind::cancelled:
        if (onCancel)
            onCancel();
        break;
    case OutcomeKind::failed: {
        const std::exception_ptr error = blocked ? blockedError(outcome.error) : outcome.error;
        m_terminationIssue = error;
        if (onError)
            onError(error);
        break;
    }
    }
}

std::exception_ptr ClipRecorder::blockedError(std::exception_ptr given) const {
    std::exception_ptr underlying = std::move(given);
    if (!underlying && m_session)
        underlying = m_session->issue();
    if (!underlying)
        underlying = m_terminationIssue;
    const QString description =
        captureMayBeActive() ? L10n::clipStopUnconfirmed() : L10n::clipRecordingBlocked();
    return std::make_exception_ptr(ClipRecorderBlockedError(description, std::move(underlying)));
}

// The user's commands.

void ClipRecorder::stop() {
    switch (m_phase) {
    case Phase::idle:
        return;
    case Phase::armed:
        clear();
        if (onCancel)
            onCancel();
        return;
    case Phase::blocked:
        bringPanelForward();
        if (onError)
            onError(blockedError());
        return;
    default:
        if (m_session)
            m_session->stop(false);
    }
}

Task<void> ClipRecorder::cancel() {
    if (!mayCancel())
        co_return;
    if (m_phase == Phase::armed) {
        clear();
        if (onCancel)
            onCancel();
        co_return;
    }
    if (const std::shared_ptr<ClipRecordingSession> session = m_session) {
        session->stop(true);
        co_await finalizationOf(session);
    }
}

void ClipRecorder::cancelRecording() {
    m_tasks.spawn(cancel());
}

void ClipRecorder::interrupt(InterruptionReason reason) {
    if (m_phase == Phase::idle)
        return;
    if (!m_interruptionReason)
        m_interruptionReason = reason;
    if (m_phase == Phase::armed) {
        clear();
        if (onCancel)
            onCancel();
        return;
    }
    if (m_session) {
        m_session->markInterrupted();
        m_session->stop(false);
    }
}

void ClipRecorder::togglePause() {
    if (m_phase != Phase::recording)
        return;
    m_isPaused = !m_isPaused;
    m_pauseTimeline.setPaused(m_isPaused, uptime());
    if (m_backend)
        m_backend->setPaused(m_isPaused);
    if (m_panel) {
        m_panel->pauseButton()->setText(m_isPaused ? L10n::recordingResume()
                                                   : L10n::recordingPause());
        m_panel->setStatus(m_isPaused ? L10n::recordingPaused()
                                      : L10n::clipRecordingSeconds(activeSeconds()));
    }
    m_lastDisplayedSecond.reset();
    if (onStateChange)
        onStateChange();
}

Task<void> ClipRecorder::stopAndWait() {
    stop();
    if (const std::shared_ptr<ClipRecordingSession> session = m_session)
        co_await finalizationOf(session);
}

Task<void> ClipRecorder::prepareToTerminate() {
    switch (m_phase) {
    case Phase::armed:
        clear();
        co_return;
    case Phase::idle:
    case Phase::blocked:
        co_return;
    default:
        break;
    }
    if (const std::shared_ptr<ClipRecordingSession> session = m_session) {
        session->stop(false);
        co_await finalizationOf(session);
    }
}

void ClipRecorder::screenParametersChanged() {
    if (m_phase == Phase::idle || m_phase == Phase::blocked || !m_target || m_target->windowID)
        return;
    // A window's owner never matters here: a display or region target must have none.
    if (!ClipRecordingTargetPolicy::matches(*m_target, m_parts.screenMetadataProvider(), {}, false,
                                            0))
        interrupt(InterruptionReason::targetUnavailable);
}

// State.

void ClipRecorder::clear() {
    m_timer.stop();
    closePanel();
    m_isPaused = false;
    m_session.reset();
    m_backend.reset();
    m_target.reset();
    m_firstFrameAt.reset();
    m_lastDisplayedSecond.reset();
    setPhase(Phase::idle);
    updateStatus();
}

void ClipRecorder::setPhase(Phase phase) {
    if (std::exchange(m_phase, phase) != phase && onStateChange)
        onStateChange();
}

void ClipRecorder::updateStatus() {
    if (m_session) {
        if (m_session->outputIssueResolved())
            m_terminationIssue = nullptr;
        else if (m_session->issue())
            m_terminationIssue =
                m_phase == Phase::blocked ? blockedError(m_session->issue()) : m_session->issue();
    }
    refreshPanelForPhase();
    const auto& unresolved = m_parts.registry->unresolved();
    const bool earlierHoldsFile =
        unresolved && unresolved->backend().hasResources() && !unresolved->backend().fileClosed();
    m_parts.media->setRecording((m_phase != Phase::idle && m_phase != Phase::blocked) ||
                                captureMayBeActive() || earlierHoldsFile);
    captureMayHaveEnded();
    if (onStateChange)
        onStateChange();
}

qint64 ClipRecorder::activeSeconds() const {
    if (!m_firstFrameAt)
        return 0;
    return qint64(std::trunc(m_pauseTimeline.activeDuration(*m_firstFrameAt, uptime())));
}

void ClipRecorder::statusTick() {
    const double now = uptime();
    if (now - m_lastFailurePoll >= 0.25) {
        m_lastFailurePoll = now;
        if (m_backend)
            m_backend->pollFailure();
    }
    if (m_phase != Phase::recording || !m_firstFrameAt)
        return;
    const qint64 seconds = qint64(std::trunc(m_pauseTimeline.activeDuration(*m_firstFrameAt, now)));
    if (m_lastDisplayedSecond == seconds)
        return;
    m_lastDisplayedSecond = seconds;
    showStatus(m_isPaused ? L10n::recordingPaused() : L10n::clipRecordingSeconds(seconds));
}

// Our own windows over the recorded area.

void ClipRecorder::captureBegins() {
    if (!m_target || m_target->windowID || m_capturingHidden)
        return;
    m_capturingHidden = true;
    if (m_panel && m_panelOverArea)
        m_panel->hide();
    const Rect area = ClipRecordingPanelPlacement::recordedArea(*m_target);
    m_windowsAside.putAside(ShotScreens::space().toQt(area).toAlignedRect(), m_panel.get());
}

void ClipRecorder::captureMayHaveEnded() {
    if (!m_capturingHidden || m_phase == Phase::starting || m_phase == Phase::recording ||
        captureMayBeActive())
        return;
    m_capturingHidden = false;
    m_windowsAside.restore();
    if (m_panel && m_panelOverArea)
        m_panel->bringForward();
}

} // namespace vistrel
