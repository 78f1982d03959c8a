#pragma once

#include "App/Capture/CaptureError.h"
#include "App/ScrollCapture/OwnWindowsAside.h"
#include "App/ScrollCapture/ScrollCapturePlacement.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/ScrollCapture/ScrollAppendResult.h"
#include "VistrelKit/ScrollCapture/ScrollCaptureRequest.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class ScrollCapturePanel;
class ScrollCaptureWorker;
class SessionEvents;

// Runs one scrolling capture at a time: acquires the selected region again and again while
// the user scrolls, hands every frame to a worker that stitches it, shows the progress bar,
// and when the user asks to finish delivers the stitched image through `onComplete`. Sleep,
// a switch away from the session and a change of the screens end a capture as cancelled; a
// frame that takes longer than its deadline fails it. Main thread only; pixels stay on the
// worker. Every start, cancel and time-out replaces the generation token, so late results of
// an abandoned capture change nothing.
class ScrollCaptureController final : public QObject {
    Q_OBJECT

public:
    enum class Phase { idle, capturing, needsOverlap, finishing, completed, cancelled, failed };
    enum class Presentation { progressBar, hidden };
    struct CancelOptions {
        // Calls onCancel.
        bool notify = false;
        // Also ends a capture that is assembling its image.
        bool includingFinish = false;
    };
    // The stitched image, the request's title and its area (screen points, y up).
    using Completion =
        std::function<Task<void>(ImageAsset::Pointer asset, QString title, Rect frame)>;

    // The wait between two frames, counted from the end of the previous frame's stitching.
    static constexpr Nanoseconds frameInterval = std::chrono::milliseconds(250);
    // The most one frame's acquisition, conversion and stitching may take.
    static constexpr Nanoseconds frameDeadline = std::chrono::seconds(12);

    explicit ScrollCaptureController(SessionEvents& sessionEvents,
                                     Clock& clock = ContinuousClock::shared(),
                                     QObject* parent = nullptr);
    ~ScrollCaptureController() override;

    // False when a capture is starting or running, without onComplete, or when onStateChange
    // cancelled it at once.
    bool start(ScrollCaptureRequest request, Presentation presentation);
    // Asks the running capture to stop after the current frame and assemble its image; false
    // before the first accepted frame, while a finish is pending or outside `capturing`.
    bool requestFinish();
    void cancel(CancelOptions options);

    Phase phase() const { return m_phase; }
    std::int64_t acceptedFrames() const { return m_acceptedFrames; }
    PixelSize outputSize() const { return m_outputSize; }
    // Starting, or its task still runs (also after a cancel, until the frame in flight ends).
    bool isBusy() const { return m_starting || m_task.has_value(); }
    ScrollCapturePanel* panel() const { return m_panel.get(); }

    std::function<void(Phase)> onStateChange;
    Completion onComplete;
    std::function<void(const CaptureError&)> onError;
    std::function<void()> onCancel;

private:
    struct Capture {
        QUuid token;
        ScrollCaptureRequest request;
        Completion complete;
        std::shared_ptr<ScrollCaptureWorker> worker;
        Clock* clock;
    };
    using Self = QPointer<ScrollCaptureController>;

    static Task<void> run(Self self, Capture capture);
    static Task<void> collect(Self self, const Capture& capture);
    static Task<ScrollAppendResult> acquireAndAppend(Self self, const Capture& capture,
                                                     std::uint64_t sequence);
    static Task<QImage> grab(Self self, const Capture& capture);
    static Task<void> expireFrame(Self self, Clock* clock, QUuid token, QUuid acquisition);
    // Throws CancellationError once the capture of `token` is over or its task cancelled.
    static void ensureCurrent(const Self& self, const QUuid& token);

    void noteFrame(const ScrollAppendResult& result);
    void timeOut();
    void endCapture(const QUuid& token, std::exception_ptr error);
    void setPhase(Phase phase);
    void refresh();
    void showPanel(const Rect& region);
    void hidePanel();

    Clock& m_clock;
    Phase m_phase = Phase::idle;
    std::int64_t m_acceptedFrames = 0;
    PixelSize m_outputSize;
    QUuid m_generation = QUuid::createUuid();
    std::optional<TaskHandle<void>> m_task;
    bool m_finishRequested = false;
    bool m_starting = false;
    std::optional<QUuid> m_currentAcquisition;
    std::unique_ptr<ScrollCapturePanel> m_panel;
    ScrollCapturePlacement m_placement;
    OwnWindowsAside m_windowsAside;
    // Last, so that its tasks are cancelled before anything they use goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
