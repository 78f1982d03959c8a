#pragma once

#include "App/Recording/ClipInterruptionReason.h"
#include "App/Recording/ClipLifecycleClock.h"
#include "App/Recording/ClipLifecycleFiles.h"
#include "App/Recording/ClipLifecycleTimeouts.h"
#include "App/Recording/ClipRecordingBackend.h"
#include "App/Recording/ClipSessionRegistry.h"
#include "App/Recording/ClipStartSequence.h"

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Palette/CapturePalette.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vistrel {

// One screen recording from the user's start until nothing of it runs any more: permission,
// countdown, prepare and start under their time-outs, a watch on the target, then stop,
// finish, validate and hand-off, or a discard. Every backend call runs under a time-out
// through a one-shot gate, so a call that never returns cannot hang the application; what
// cannot be proven finished leaves the session blocked, with a marker beside the staging file
// and registered as unresolved, until late completions settle it. Main thread only.
class ClipRecordingSession : public std::enable_shared_from_this<ClipRecordingSession> {
public:
    enum class State { starting, recording, finishing, blocked, finished };

    struct Outcome {
        enum class Kind { failed, recorded, cancelled };
        Kind kind = Kind::cancelled;
        // The failure, for `failed`.
        std::exception_ptr error;
    };

    struct Parts {
        std::shared_ptr<ClipRecordingBackend> backend;
        std::shared_ptr<ClipLifecycleFiles> files;
        std::shared_ptr<ClipLifecycleClock> clock;
        ClipLifecycleTimeouts timeouts;
        // Not owned; the shared one in production.
        ClipSessionRegistry* registry = &ClipSessionRegistry::shared();
    };

    static std::shared_ptr<ClipRecordingSession> make(Parts parts);
    ClipRecordingSession(const ClipRecordingSession&) = delete;
    ClipRecordingSession& operator=(const ClipRecordingSession&) = delete;

    // Starts the start sequence; a session starts once.
    void begin(CapturePalette::Delay delay);
    // Stops and keeps the recording, or throws it away; returns at once, the stop stages run
    // in `finalization()`. A discard after the hand-off began does nothing.
    void stop(bool discard);

    const QUuid& id() const { return m_id; }
    State state() const { return m_state; }
    ClipStartSequence::State sequenceState() const { return m_sequence.state(); }
    // The problem to show for this recording.
    const std::exception_ptr& issue() const { return m_issue; }
    bool interrupted() const { return m_interrupted; }
    // The recording ended early (a sleep, a screen change); the file is kept and handed off so.
    void markInterrupted() { m_interrupted = true; }
    const ClipRecordingBackend& backend() const { return *m_backend; }
    bool discarding() const { return m_discard; }
    bool discardResolved() const { return m_discardResolved; }
    bool isTerminal() const { return m_terminal; }
    bool handoffStarted() const { return m_handoffStarted; }
    // Backend calls that have not returned yet.
    std::size_t pendingOperations() const { return m_pending.size(); }
    // The last marker write failed; only a discard that writes it again unblocks.
    bool markerFailed() const { return m_markerError != nullptr; }
    // Whatever went wrong with the recording's file has been dealt with.
    bool outputIssueResolved() const;
    const std::optional<TaskHandle<void>>& finalization() const { return m_finalization; }

    std::function<void(State)> onState;
    std::function<void(int seconds)> onCountdown;
    std::function<void()> onPreparing;
    std::function<void(ClipInterruptionReason)> onInterruption;
    std::function<void()> onFirstFrame;
    std::function<void(const Outcome&)> onTerminal;
    // A blocked session settled; true when its file's issue is resolved.
    std::function<void(bool resolved)> onSettled;
    // The status text may have changed.
    std::function<void()> onStatus;
    // Hands the finished staging file on, with whether the recording ended early.
    std::function<Task<void>(QString stagingPath, bool interrupted)> onHandoff;

private:
    template <class T>
    struct Gate;
    using Late = std::function<void(std::exception_ptr)>;

    explicit ClipRecordingSession(Parts parts);

    // Every task of the session holds it (`self`) until it ends.

    // Start sequence.
    Task<void> startSequence(std::shared_ptr<ClipRecordingSession> self,
                             CapturePalette::Delay delay);
    ClipStartSequence::Steps startSteps();
    void startFailed(std::exception_ptr error);
    void firstFrameDeadlinePassed();
    Task<void> monitorTarget(std::shared_ptr<ClipRecordingSession> self);

    // Timed backend operations.
    template <class T>
    Task<T> operation(QString name, double timeout,
                      std::optional<ClipInterruptionReason> timeoutReason, bool cancelOnTimeout,
                      Task<T> work, Late late);
    template <class T>
    void startOperation(std::shared_ptr<Gate<T>> gate, QUuid key, Task<T> work, Late late);
    template <class T>
    static Task<void> runOperation(std::shared_ptr<ClipRecordingSession> self,
                                   std::shared_ptr<Gate<T>> gate, QUuid key, TaskHandle<T> work,
                                   Late late);
    template <class T>
    void operationTimedOut(Gate<T>& gate, const QString& name,
                           std::optional<ClipInterruptionReason> timeoutReason,
                           bool cancelOnTimeout);

    // Backend callbacks.
    void firstFrameArrived();
    void backendFailed(std::exception_ptr error);

    // Stop and settlement.
    Task<void> finalize(std::shared_ptr<ClipRecordingSession> self, double stoppedAt,
                        double budget);
    Task<void> stopStages(double stoppedAt, double budget);
    Task<void> budgetedStage(QString label, double budget,
                             std::optional<ClipInterruptionReason> timeoutReason, Task<void> work);
    Task<void> handoff();
    Task<void> handedOff();
    bool removeDiscardedFile();
    Task<void> lateCleanup(std::shared_ptr<ClipRecordingSession> self);
    void settleLate();
    void complete(Outcome outcome);
    void writeMarker(bool cancelled);
    Json markerState(bool cancelled) const;

    void setState(State state);
    void interrupt(ClipInterruptionReason reason);
    void notifyStatus();
    void cancelFrameDeadline();
    bool isStoppingOrTerminal() const { return m_stopping || m_terminal; }

    const QUuid m_id = QUuid::createUuid();
    std::shared_ptr<ClipRecordingBackend> m_backend;
    std::shared_ptr<ClipLifecycleFiles> m_files;
    std::shared_ptr<ClipLifecycleClock> m_clock;
    ClipLifecycleTimeouts m_timeouts;
    ClipSessionRegistry& m_registry;
    ClipStartSequence m_sequence;
    ClipStartSequence::Steps m_steps;
    // One cancel action per backend call whose work has not returned.
    std::map<QUuid, std::function<void()>> m_pending;
    std::optional<TaskHandle<void>> m_startup;
    std::optional<TaskHandle<void>> m_finalization;
    std::optional<TaskHandle<void>> m_targetMonitor;
    std::shared_ptr<ClipLifecycleTimer> m_frameDeadline;
    bool m_terminal = false;
    bool m_notified = false;
    bool m_cleanupAttempted = false;
    std::exception_ptr m_startupError;
    std::exception_ptr m_markerError;
    bool m_abandonedGeneration = false;
    bool m_discard = false;
    bool m_stopping = false;
    bool m_firstFrame = false;
    bool m_discardResolved = false;
    bool m_handoffCommitted = false;
    bool m_producedOutput = false;
    bool m_handoffStarted = false;
    State m_state = State::starting;
    std::exception_ptr m_issue;
    bool m_interrupted = false;
    // Declared last: its tasks are cancelled before the fields they use go.
    TaskScope m_tasks;
};

} // namespace vistrel
