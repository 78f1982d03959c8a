#pragma once

#include "App/Recording/ClipCaptureTarget.h"
#include "App/Recording/ClipInterruptionReason.h"
#include "App/Recording/ClipLifecycleClock.h"
#include "App/Recording/ClipLifecycleFiles.h"
#include "App/Recording/ClipLifecycleTimeouts.h"
#include "App/Recording/ClipRecordingBackend.h"
#include "App/Recording/ClipRecordingDisplaySnapshot.h"
#include "App/Recording/ClipRecordingSession.h"
#include "App/Recording/ClipSessionRegistry.h"
#include "App/ScrollCapture/OwnWindowsAside.h"
#include "App/Shell/ShellRecorder.h"

#include "VistrelKit/Capture/ClipRecordingOptions.h"
#include "VistrelKit/Recording/RecordingTimeline.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class ClipMedia;
class ClipRecordingPanel;
class ScreenCapture;
class SessionEvents;

// The controller of screen recording: arms on a target and shows the recording panel, builds
// the backend and one ClipRecordingSession per recording, mirrors the session's state into its
// phase, forwards stop, cancel and pause, interrupts on sleep and screen changes, and hands the
// finished staging file to its owner. At most one recording at a time. Main thread only.
class ClipRecorder final : public QObject, public ShellRecorder {
public:
    using InterruptionReason = ClipInterruptionReason;
    using BackendFactory = std::function<std::shared_ptr<ClipRecordingBackend>(
        const ClipCaptureTarget& target, const ClipRecordingOptions& options,
        const QString& stagingFile)>;
    using ScreenMetadataProvider = std::function<std::vector<ClipRecordingDisplaySnapshot>()>;

    struct Parts {
        // The folder the staging files go in ("ClipStaging" of the library).
        QString staging;
        // Off: no panel, no status timer, no session events; records only through a factory.
        bool presentUI = true;
        // None: the X11 screen stream over `capture`.
        BackendFactory backendFactory;
        // None: ClipSystemFiles.
        std::shared_ptr<ClipLifecycleFiles> files;
        // None: ClipSystemClock.
        std::shared_ptr<ClipLifecycleClock> clock;
        ClipLifecycleTimeouts timeouts;
        // None: the screens of `capture`.
        ScreenMetadataProvider screenMetadataProvider;
        // The screens and the default backend's source; none: the X11 capture layer.
        std::shared_ptr<ScreenCapture> capture;
        // Sleep, session and screen events; none: the desktop's own (with the UI only).
        std::shared_ptr<SessionEvents> sessionEvents;
        // Not owned.
        ClipSessionRegistry* registry = &ClipSessionRegistry::shared();
        // Exports are held back while a recording may be writing; none: ClipMedia::shared().
        ClipMedia* media = nullptr;
        // Seconds of CLOCK_MONOTONIC, the clock the frames are stamped with; none: the system's.
        std::function<double()> uptime;
    };

    explicit ClipRecorder(Parts parts);
    ~ClipRecorder() override;
    ClipRecorder(const ClipRecorder&) = delete;
    ClipRecorder& operator=(const ClipRecorder&) = delete;

    // ShellRecorder.
    Phase phase() const override { return m_phase; }
    // The current session's backend, else the unresolved earlier session's, may capture.
    bool captureMayBeActive() const override;
    void prepare(const ClipCaptureTarget& target, const ClipRecordingOptions& options) override;
    void start() override;
    // The user's stop: keeps what was recorded.
    void stop() override;
    void bringPanelForward() override;

    // The user's cancel: discards the recording and waits until its session has finished.
    Task<void> cancel();
    // Ends the recording early and keeps what was recorded; the first reason stays.
    void interrupt(InterruptionReason reason);
    // Pauses or resumes a running recording.
    void togglePause() override;
    Task<void> stopAndWait();
    // Quitting: clears an armed recorder, stops a running one and waits for its file.
    Task<void> prepareToTerminate();
    // Re-validates a display or region target against the current screens.
    void screenParametersChanged();

    // The current session has begun handing its file off.
    bool handingOff() const;
    // Whether cancel() would discard anything now; the panel's cancel button follows it.
    bool mayCancel() const;
    bool isPaused() const override { return m_isPaused; }
    bool panelUnmapped() const override { return m_capturingHidden && m_panelOverArea; }
    void cancelRecording() override;
    std::optional<InterruptionReason> interruptionReason() const { return m_interruptionReason; }
    // What blocks the recorder, or ended the last recording.
    const std::exception_ptr& terminationIssue() const { return m_terminationIssue; }
    const std::optional<ClipCaptureTarget>& target() const { return m_target; }
    const ClipRecordingOptions& options() const { return m_options; }
    const ClipRecordingSession* session() const { return m_session.get(); }
    ClipRecordingPanel* panel() const { return m_panel.get(); }

    // The status timer's work, every 0.1 s while the panel shows a recording: polls the backend
    // for failures at most four times a second, and shows the active seconds.
    void statusTick();

    // The finished staging file, whether the recording ended early, and the target's centre.
    // Called at most once per recording; what it throws goes back to the session.
    std::function<Task<void>(QString stagingFile, bool interrupted, Point center)> onRecording;
    std::function<void(std::exception_ptr error)> onError;
    // The first frame was written.
    std::function<void()> onStart;
    // A recording ended without a file.
    std::function<void()> onCancel;

    // Whether the screen stream backend handles a writer that never got a frame cleanly.
    static Task<bool> writerNoFramesBackendProbe();

private:
    ScreenCapture& screenCapture();
    std::shared_ptr<ClipRecordingBackend> makeBackend(const QString& stagingFile);
    void wire(const std::shared_ptr<ClipRecordingSession>& session);
    void sessionStateChanged(ClipRecordingSession::State state);
    void sessionEnded(const ClipRecordingSession& session,
                      const ClipRecordingSession::Outcome& outcome);
    // Domain "Vistrel.Clip", code 4, over `given`, else what holds the recorder.
    std::exception_ptr blockedError(std::exception_ptr given = nullptr) const;
    void clear();
    void setPhase(Phase phase);
    void updateStatus();
    double uptime() const;
    qint64 activeSeconds() const;
    void captureBegins();
    void captureMayHaveEnded();

    // Panel.
    void buildPanel();
    void closePanel();
    void showStatus(const QString& text);
    void refreshPanelForPhase();
    void primaryAction();

    Parts m_parts;
    std::optional<InterruptionReason> m_interruptionReason;
    Phase m_phase = Phase::idle;
    std::exception_ptr m_terminationIssue;
    std::optional<ClipCaptureTarget> m_target;
    ClipRecordingOptions m_options;
    std::shared_ptr<ClipRecordingSession> m_session;
    std::shared_ptr<ClipRecordingBackend> m_backend;
    std::unique_ptr<ClipRecordingPanel> m_panel;
    RecordingTimeline m_pauseTimeline;
    bool m_isPaused = false;
    QTimer m_timer;
    std::optional<double> m_firstFrameAt;
    std::optional<qint64> m_lastDisplayedSecond;
    double m_lastFailurePoll = 0;
    // X11 records our own windows: what covers the recorded area is unmapped while capture may
    // be active, the panel too when no place beside the area is free.
    OwnWindowsAside m_windowsAside;
    bool m_panelOverArea = false;
    bool m_capturingHidden = false;
    // Declared last: its tasks are cancelled before the fields they use go.
    TaskScope m_tasks;
};

} // namespace vistrel
