#include "App/Recording/ClipRecordingSession.h"

#include "App/Recording/ClipLifecycleErrors.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <algorithm>

namespace vistrel {

namespace {

template <class E>
std::exception_ptr errorOf(E error) {
    return std::make_exception_ptr(std::move(error));
}

std::exception_ptr clipFailure(ClipFailure failure) {
    return errorOf(ClipFailureError(failure));
}

std::exception_ptr timeoutOf(const QString& operation) {
    return errorOf(ClipLifecycleTimeout(operation));
}

// Seconds of CLOCK_MONOTONIC, the clock the stream stamps its frames with.
double systemUptime() {
    return double(uptimeNanoseconds()) / 1e9;
}

} // namespace

// The suspended caller of one timed operation, resumed exactly once: by the work's result, by
// the time-out or by a cancel action, whichever comes first.
template <class T>
struct ClipRecordingSession::Gate {
    ParkedContinuation<T> continuation;
    bool resolved = false;
    std::shared_ptr<ClipLifecycleTimer> timer;
    // Cancels the work while it runs.
    std::function<void()> cancelWork;
    bool abandoned = false;

    void resolve(detail::Outcome<T> result, bool abandon, bool cancelTask) {
        if (std::exchange(resolved, true))
            return;
        abandoned = abandon;
        if (const auto pending = std::exchange(timer, nullptr))
            pending->cancel();
        if (abandon && cancelTask && cancelWork)
            cancelWork();
        if (const std::exception_ptr error = result.exception())
            continuation.resumeThrowing(error);
        else if constexpr (std::is_void_v<T>)
            continuation.resume();
        else
            continuation.resume(result.take());
    }

    void fail(std::exception_ptr error, bool abandon, bool cancelTask) {
        detail::Outcome<T> failed;
        failed.setException(std::move(error));
        resolve(std::move(failed), abandon, cancelTask);
    }
};

std::shared_ptr<ClipRecordingSession> ClipRecordingSession::make(Parts parts) {
    std::shared_ptr<ClipRecordingSession> session(new ClipRecordingSession(std::move(parts)));
    const std::weak_ptr<ClipRecordingSession> weak = session;
    session->m_backend->onFirstFrame = [weak] {
        if (const auto self = weak.lock())
            self->firstFrameArrived();
    };
    session->m_backend->onFailure = [weak](std::exception_ptr error) {
        if (const auto self = weak.lock())
            self->backendFailed(std::move(error));
    };
    return session;
}

ClipRecordingSession::ClipRecordingSession(Parts parts)
    : m_backend(std::move(parts.backend))
    , m_files(std::move(parts.files))
    , m_clock(std::move(parts.clock))
    , m_timeouts(parts.timeouts)
    , m_registry(*parts.registry)
    , m_tasks(MainExecutor::shared()) {
}

bool ClipRecordingSession::outputIssueResolved() const {
    if (m_markerError)
        return false;
    if (m_handoffCommitted)
        return true;
    if (m_discard && !m_producedOutput && !m_backend->hasResources())
        return true;
    return m_discardResolved;
}

// Start sequence.

void ClipRecordingSession::begin(CapturePalette::Delay delay) {
    if (m_startup)
        return;
    m_steps = startSteps();
    m_startup = m_tasks.spawn(startSequence(shared_from_this(), delay));
}

ClipStartSequence::Steps ClipRecordingSession::startSteps() {
    // The steps live in the session, which the startup task keeps alive.
    ClipStartSequence::Steps steps;
    steps.mayContinue = [this] { return !isStoppingOrTerminal(); };
    steps.now = [this] { return m_clock->now(); };
    steps.wait = [this](double seconds) { return m_clock->sleep(seconds); };
    steps.countdown = [this](int seconds) {
        if (onCountdown)
            onCountdown(seconds);
    };
    const auto startStage = [this](double timeout, Task<void> work) {
        return operation<void>(L10n::clipStarting(), timeout,
                               ClipInterruptionReason::startupTimeout, true, std::move(work), {});
    };
    steps.authorize = [this, startStage] {
        return startStage(m_timeouts.authorization, m_backend->authorize());
    };
    steps.prepare = [this, startStage] {
        if (onPreparing)
            onPreparing();
        return startStage(m_timeouts.preparation, m_backend->prepare());
    };
    steps.start = [this, startStage] { return startStage(m_timeouts.start, m_backend->start()); };
    return steps;
}

Task<void> ClipRecordingSession::startSequence(std::shared_ptr<ClipRecordingSession> self,
                                               CapturePalette::Delay delay) {
    try {
        co_await m_sequence.run(delay, m_steps);
    } catch (...) {
        startFailed(std::current_exception());
        co_return;
    }
    if (isStoppingOrTerminal())
        co_return;
    if (!m_firstFrame) {
        const std::weak_ptr<ClipRecordingSession> weak = self;
        m_frameDeadline = m_clock->schedule(m_timeouts.firstFrame, [weak] {
            if (const auto session = weak.lock())
                session->firstFrameDeadlinePassed();
        });
    }
    m_targetMonitor = m_tasks.spawn(monitorTarget(self));
}

void ClipRecordingSession::startFailed(std::exception_ptr error) {
    m_startupError = error;
    if (holdsError<ClipRecordingTargetUnavailable>(error)) {
        m_interrupted = true;
        interrupt(ClipInterruptionReason::targetUnavailable);
    } else if (m_backend->hasResources() && m_firstFrame) {
        m_interrupted = true;
        interrupt(ClipInterruptionReason::streamFailure);
    }
    if (!isStoppingOrTerminal())
        stop(false);
}

void ClipRecordingSession::firstFrameDeadlinePassed() {
    if (m_firstFrame || m_terminal)
        return;
    m_startupError = clipFailure(ClipFailure::noFrames);
    m_interrupted = true;
    interrupt(ClipInterruptionReason::startupTimeout);
    stop(false);
}

Task<void>
ClipRecordingSession::monitorTarget([[maybe_unused]] std::shared_ptr<ClipRecordingSession> self) {
    while (!isCancelled() && !isStoppingOrTerminal()) {
        try {
            co_await m_clock->sleep(1.0);
            if (isCancelled() || isStoppingOrTerminal())
                co_return;
            const bool available = co_await operation<bool>(
                L10n::clipStarting(), m_timeouts.preparation,
                ClipInterruptionReason::targetUnavailable, true, m_backend->targetAvailable(), {});
            if (available)
                continue;
        } catch (...) {
            if (isStoppingOrTerminal())
                co_return;
        }
        m_interrupted = true;
        interrupt(ClipInterruptionReason::targetUnavailable);
        stop(false);
        co_return;
    }
}

// Timed backend operations.

template <class T>
Task<T> ClipRecordingSession::operation(QString name, double timeout,
                                        std::optional<ClipInterruptionReason> timeoutReason,
                                        bool cancelOnTimeout, Task<T> work, Late late) {
    const QUuid key = QUuid::createUuid();
    const auto gate = std::make_shared<Gate<T>>();
    m_pending.emplace(key, [gate] { gate->fail(errorOf(CancellationError()), true, true); });
    const std::weak_ptr<ClipRecordingSession> weak = weak_from_this();
    gate->timer = m_clock->schedule(
        std::max(timeout, 0.0), [weak, gate, name, timeoutReason, cancelOnTimeout] {
            if (const auto self = weak.lock())
                self->operationTimedOut(*gate, name, timeoutReason, cancelOnTimeout);
        });
    startOperation<T>(gate, key, std::move(work), std::move(late));
    co_return co_await gate->continuation;
}

// The work runs in a task of its own, so that cancelling it leaves the bookkeeping after it
// (and the settlement that may follow) uncancelled.
template <class T>
void ClipRecordingSession::startOperation(std::shared_ptr<Gate<T>> gate, QUuid key, Task<T> work,
                                          Late late) {
    const TaskHandle<T> running = m_tasks.spawn(std::move(work));
    gate->cancelWork = [running] { running.cancel(); };
    m_tasks.spawn(
        runOperation<T>(shared_from_this(), std::move(gate), key, running, std::move(late)));
}

template <class T>
Task<void> ClipRecordingSession::runOperation(std::shared_ptr<ClipRecordingSession> self,
                                              std::shared_ptr<Gate<T>> gate, QUuid key,
                                              TaskHandle<T> work, Late late) {
    detail::Outcome<T> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await work.valueOnceEnded();
            result.setValue();
        } else {
            result.setValue(co_await work.valueOnceEnded());
        }
    } catch (...) {
        result.setException(std::current_exception());
    }
    const bool abandoned = gate->abandoned;
    self->m_pending.erase(key);
    gate->cancelWork = nullptr;
    if (!abandoned)
        gate->resolve(std::move(result), false, true);
    else if (late)
        late(result.exception());
    self->notifyStatus();
    if (self->m_terminal)
        self->settleLate();
}

template <class T>
void ClipRecordingSession::operationTimedOut(Gate<T>& gate, const QString& name,
                                             std::optional<ClipInterruptionReason> timeoutReason,
                                             bool cancelOnTimeout) {
    if (gate.resolved)
        return;
    m_issue = timeoutOf(name);
    if (cancelOnTimeout) {
        m_abandonedGeneration = true;
        m_backend->invalidate();
    }
    if (timeoutReason)
        interrupt(*timeoutReason);
    m_registry.registerUnresolved(shared_from_this());
    gate.fail(timeoutOf(name), true, cancelOnTimeout);
    notifyStatus();
}

// Backend callbacks.

void ClipRecordingSession::firstFrameArrived() {
    if (m_terminal || m_firstFrame)
        return;
    m_firstFrame = true;
    cancelFrameDeadline();
    if (m_stopping)
        return;
    setState(State::recording);
    if (onFirstFrame)
        onFirstFrame();
}

void ClipRecordingSession::backendFailed(std::exception_ptr error) {
    notifyStatus();
    if (m_terminal) {
        settleLate();
        return;
    }
    m_interrupted = true;
    interrupt(ClipInterruptionReason::streamFailure);
    m_startupError = std::move(error);
    stop(false);
}

// Stop.

void ClipRecordingSession::stop(bool discard) {
    if (m_handoffStarted)
        return;
    m_producedOutput = m_producedOutput || m_backend->hasResources();
    if (discard) {
        if (!m_discard || m_markerError) {
            m_discard = true;
            writeMarker(true);
        }
        if (m_terminal) {
            settleLate();
            notifyStatus();
            return;
        }
    }
    if (m_terminal || m_stopping)
        return;
    m_stopping = true;
    cancelFrameDeadline();
    if (const auto monitor = std::exchange(m_targetMonitor, std::nullopt))
        monitor->cancel();
    setState(State::finishing);
    if (!m_backend->hasResources()) {
        m_backend->invalidate();
        m_sequence.cancel();
        if (m_startup)
            m_startup->cancel();
        // Each cancel action resolves its caller; the work keeps its entry until it returns.
        std::vector<std::function<void()>> cancels;
        for (const auto& [key, cancel] : m_pending)
            cancels.push_back(cancel);
        for (const auto& cancel : cancels)
            cancel();
        if (!m_pending.empty())
            m_registry.registerUnresolved(shared_from_this());
        const std::exception_ptr error = m_markerError ? m_markerError : m_startupError;
        complete(error ? Outcome{Outcome::Kind::failed, error} : Outcome{});
        return;
    }
    const double stoppedAt = systemUptime();
    const double budget = m_clock->now() + m_timeouts.stopTotal;
    m_finalization = m_tasks.spawn(finalize(shared_from_this(), stoppedAt, budget));
}

Task<void>
ClipRecordingSession::finalize([[maybe_unused]] std::shared_ptr<ClipRecordingSession> self,
                               double stoppedAt, double budget) {
    std::exception_ptr failure;
    try {
        co_await stopStages(stoppedAt, budget);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_issue = failure;
        complete({Outcome::Kind::failed, failure});
    }
}

Task<void> ClipRecordingSession::budgetedStage(QString label, double budget,
                                               std::optional<ClipInterruptionReason> timeoutReason,
                                               Task<void> work) {
    const double now = m_clock->now();
    if (!(budget > now))
        throw ClipLifecycleTimeout(L10n::clipFinishing());
    co_await operation<void>(label, std::min(m_timeouts.stage, budget - now), timeoutReason, true,
                             std::move(work), {});
}

// Throws on every failure; ends by completing the session otherwise.
Task<void> ClipRecordingSession::stopStages(double stoppedAt, double budget) {
    if (m_startup) {
        co_await budgetedStage(L10n::clipStarting(), budget, ClipInterruptionReason::startupTimeout,
                               m_startup->value());
    }
    if (m_backend->startInFlight()) {
        if (m_issue)
            std::rethrow_exception(m_issue);
        throw ClipLifecycleTimeout(L10n::clipStarting());
    }
    co_await budgetedStage(L10n::clipStop(), budget, std::nullopt, m_backend->stop());
    notifyStatus();
    if (m_discard)
        co_await budgetedStage(L10n::clipFinishing(), budget, std::nullopt,
                               m_backend->cancelWriter());
    if (!m_backend->fileClosed())
        co_await budgetedStage(L10n::clipFinishing(), budget, std::nullopt,
                               m_backend->finish(stoppedAt));
    if (m_backend->captureMayBeActive() || !m_backend->fileClosed())
        throw ClipFailureError(ClipFailure::interrupted);
    if (m_markerError)
        std::rethrow_exception(m_markerError);
    if (removeDiscardedFile())
        co_return;
    if (!m_firstFrame) {
        if (m_startupError)
            std::rethrow_exception(m_startupError);
        throw ClipFailureError(ClipFailure::noFrames);
    }
    if (m_abandonedGeneration) {
        if (m_issue)
            std::rethrow_exception(m_issue);
        throw ClipFailureError(ClipFailure::interrupted);
    }
    co_await budgetedStage(L10n::clipFinishing(), budget, std::nullopt, m_backend->validate());
    if (m_markerError)
        std::rethrow_exception(m_markerError);
    if (removeDiscardedFile())
        co_return;
    m_handoffStarted = true;
    notifyStatus();
    co_await handoff();
    m_files->removeClosed(m_backend->sourcePath());
    complete({Outcome::Kind::recorded, nullptr});
}

// A discarded recording whose file is closed: remove it and end cancelled.
bool ClipRecordingSession::removeDiscardedFile() {
    if (!m_discard)
        return false;
    m_files->removeClosed(m_backend->sourcePath());
    m_discardResolved = true;
    complete({Outcome::Kind::cancelled, nullptr});
    return true;
}

Task<void> ClipRecordingSession::handoff() {
    const std::weak_ptr<ClipRecordingSession> weak = weak_from_this();
    Late committedLate = [weak](std::exception_ptr error) {
        if (const auto self = weak.lock(); self && !error)
            self->m_handoffCommitted = true;
    };
    co_await operation<void>(L10n::clipSavingSource(), m_timeouts.handoff, std::nullopt, false,
                             handedOff(), std::move(committedLate));
}

Task<void> ClipRecordingSession::handedOff() {
    if (onHandoff)
        co_await onHandoff(m_backend->sourcePath(), m_interrupted);
    m_handoffCommitted = true;
}

// Settlement.

void ClipRecordingSession::settleLate() {
    if (!m_terminal || !m_pending.empty())
        return;
    if (m_markerError) {
        m_backend->releaseClosedResources();
        notifyStatus();
        return;
    }
    if (m_backend->captureMayBeActive() ||
        (m_backend->hasResources() && !m_backend->fileClosed())) {
        if (m_cleanupAttempted || m_handoffStarted || m_backend->startInFlight())
            return;
        m_cleanupAttempted = true;
        m_tasks.spawn(lateCleanup(shared_from_this()));
        return;
    }
    if (m_discard || m_handoffCommitted) {
        try {
            m_files->removeClosed(m_backend->sourcePath());
        } catch (...) {
            m_issue = std::current_exception();
            notifyStatus();
            return;
        }
        if (m_discard)
            m_discardResolved = true;
    }
    m_backend->releaseClosedResources();
    m_registry.clearUnresolved(this);
    const bool resolved = outputIssueResolved();
    if (resolved)
        m_issue = nullptr;
    setState(State::finished);
    if (onSettled)
        onSettled(resolved);
}

Task<void>
ClipRecordingSession::lateCleanup([[maybe_unused]] std::shared_ptr<ClipRecordingSession> self) {
    const auto cleanupStage = [this](const QString& label, Task<void> work) {
        return operation<void>(label, m_timeouts.stage, std::nullopt, true, std::move(work), {});
    };
    try {
        if (m_backend->captureMayBeActive())
            co_await cleanupStage(L10n::clipStop(), m_backend->stop());
        if (!m_backend->fileClosed()) {
            if (m_discard)
                co_await cleanupStage(L10n::clipFinishing(), m_backend->cancelWriter());
            if (!m_backend->fileClosed())
                co_await cleanupStage(L10n::clipFinishing(), m_backend->finish(systemUptime()));
        }
    } catch (...) {
        if (!m_issue)
            m_issue = std::current_exception();
    }
    settleLate();
    notifyStatus();
}

void ClipRecordingSession::complete(Outcome outcome) {
    if (m_terminal)
        return;
    m_terminal = true;
    m_producedOutput = m_producedOutput || m_backend->hasResources();
    if (outputIssueResolved())
        m_issue = nullptr;
    m_backend->invalidate();
    m_sequence.cancel();
    if (const auto monitor = std::exchange(m_targetMonitor, std::nullopt))
        monitor->cancel();
    cancelFrameDeadline();
    const bool clean = m_pending.empty() && !m_backend->captureMayBeActive() &&
                       !(m_backend->hasResources() && !m_backend->fileClosed()) && !m_markerError;
    if (clean) {
        m_registry.clearUnresolved(this);
        m_backend->releaseClosedResources();
    } else {
        m_registry.registerUnresolved(shared_from_this());
        if (!m_issue &&
            (m_backend->hasResources() || m_backend->captureMayBeActive() || m_markerError))
            m_issue = clipFailure(m_backend->captureMayBeActive() ? ClipFailure::interrupted
                                                                  : ClipFailure::busy);
        writeMarker(m_discard);
    }
    setState(clean ? State::finished : State::blocked);
    if (!std::exchange(m_notified, true) && onTerminal)
        onTerminal(outcome);
    if (m_state == State::blocked)
        settleLate();
}

// Markers.

void ClipRecordingSession::writeMarker(bool cancelled) {
    try {
        m_files->mark(m_backend->sourcePath(), cancelled, markerState(cancelled));
        if (cancelled)
            m_markerError = nullptr;
    } catch (...) {
        m_markerError = std::current_exception();
        m_issue = m_markerError;
    }
}

Json ClipRecordingSession::markerState(bool cancelled) const {
    Json state = Json::object();
    state["schemaVersion"] = 1;
    state["sessionID"] = m_id.toString(QUuid::WithoutBraces).toUpper().toStdString();
    state["disposition"] = cancelled ? "cancelled" : "quarantined";
    state["captureStopConfirmed"] = !m_backend->captureMayBeActive();
    state["fileClosed"] = m_backend->fileClosed();
    state["handoffStarted"] = m_handoffStarted;
    state["pendingOperations"] = m_pending.size();
    return state;
}

// Small steps.

void ClipRecordingSession::setState(State state) {
    m_state = state;
    if (onState)
        onState(state);
}

void ClipRecordingSession::interrupt(ClipInterruptionReason reason) {
    if (onInterruption)
        onInterruption(reason);
}

void ClipRecordingSession::notifyStatus() {
    if (onStatus)
        onStatus();
}

void ClipRecordingSession::cancelFrameDeadline() {
    if (const auto deadline = std::exchange(m_frameDeadline, nullptr))
        deadline->cancel();
}

} // namespace vistrel
