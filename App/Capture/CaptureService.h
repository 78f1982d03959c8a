#pragma once

#include "App/Capture/CaptureError.h"
#include "App/Capture/Overlay/CaptureMode.h"
#include "App/Capture/Overlay/SelectionWindow.h"
#include "App/Recording/ClipCaptureTarget.h"
#include "Platform/ScreenCapture/ScreenCapture.h"
#include "VistrelKit/Capture/CaptureRegionMemory.h"
#include "VistrelKit/Capture/CaptureRegionPreset.h"
#include "VistrelKit/Capture/CaptureRegionStore.h"
#include "VistrelKit/Capture/WindowCaptureOptions.h"
#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/ScrollCapture/ScrollCaptureRequest.h"
#include "VistrelKit/Selection/SelectionPanelPool.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace vistrel {

class CapturePaletteController;
class SelectionPanel;
class SelectionView;
class SessionEvents;

// Runs every screen capture, one session at a time, on the main thread: an interactive
// selection of a region, a window or a display over frozen display images, all displays at
// once, or the previously confirmed region again. Each session ends in exactly one outcome,
// reported through one of the callbacks below. Every stage of a session carries the session's
// token and drops its work without a trace once a newer token has replaced it.
//
// X11 draws every window of ours into a display image, so a session grabs every display
// before its first overlay is mapped; the overlays still receive their images in the usual
// order: the active display's at once, every other when its overlay asks.
class CaptureService : public QObject {
    Q_OBJECT

public:
    using Mode = CaptureMode;

    // One display as a request pinned it.
    struct DisplaySnapshot {
        std::uint32_t id = 0;
        // Global screen points, y upward.
        Rect frame;
        double scale = 1;
        QString colorSpaceName = ColorSpaceName::sRGB;

        // The frame times the scale, each side rounded up; none outside 1 to 32,768 a side and
        // 64,000,000 pixels in all, or for a frame or scale that is not finite and positive.
        std::optional<PixelSize> pixelSize() const;

        bool operator==(const DisplaySnapshot&) const = default;
    };

    struct DisplayAcquisition {
        std::uint32_t id = 0;
        std::function<Task<QImage>()> acquire;
    };

    // A window is its number together with its owner: a number that now belongs to another
    // process is another window.
    struct WindowIdentity {
        std::uint32_t windowID = 0;
        std::int32_t processID = 0;

        bool operator==(const WindowIdentity&) const = default;
    };

    struct WindowAcquisition {
        WindowIdentity identity;
        Rect frame;
        QString title;
        PixelSize pixelSize;
        std::function<Task<QImage>()> acquire;
    };

    // One display of an all-displays batch.
    struct DisplayCapture {
        std::uint32_t displayID = 0;
        ImageAsset::Pointer asset;
        QString title;
        Rect frame;
        bool isPreferred = false;
    };

    struct DisplayFailure {
        std::uint32_t displayID = 0;
        CaptureError error;
    };

    // A confirmed selection.
    struct SelectedSource {
        std::uint32_t displayID = 0;
        Rect frame;
        Rect rect;
        std::optional<WindowIdentity> window;
    };

    // What `start` is asked for.
    struct Request {
        Mode mode = Mode::region;
        // Select the target of a recording.
        bool forClip = false;
        // Select the area of a scrolling capture: a plain region capture without delay.
        bool forScroll = false;
        // 0, 5 or 10.
        int delaySeconds = 0;
        std::optional<CaptureRegionPreset> regionPreset;
        WindowCaptureOptions windowOptions;
        // The overlay may offer the switch to a recording.
        bool allowsIntentSwitch = true;
        // Show overlays; false runs the start-up without any window.
        bool presentUI = true;
        // The capture palette whose bar every overlay hosts: its configuration sets the
        // overlays' mode and preset, and its confirmation decides what the selection starts.
        QPointer<CapturePaletteController> palette;
    };

    using ContentProvider = std::function<Task<ShareableContent>()>;
    using DisplaySnapshotProvider = std::function<std::vector<DisplaySnapshot>()>;
    using FullDisplayProvider =
        std::function<Task<std::vector<DisplayAcquisition>>(std::vector<DisplaySnapshot>)>;
    using WindowProvider = std::function<Task<WindowAcquisition>(WindowIdentity)>;
    using CapturePreparation = std::function<Task<ImageAsset::Pointer>(QImage)>;

    // Every outside source of the service; what is left empty takes its production default.
    struct Sources {
        // Production: the user's settings.
        std::optional<CaptureRegionStore> regionStore;
        // Production: logind, the screen saver and Qt's screens.
        SessionEvents* sessionEvents = nullptr;
        // Production: the X11 screen.
        std::shared_ptr<ScreenCapture> screenCapture;
        // Production: the screen's shareable content.
        ContentProvider contentProvider;
        // Production: `connectedDisplays()`.
        DisplaySnapshotProvider displaySnapshotProvider;
        // Production: acquisitions built from the shareable content.
        FullDisplayProvider fullDisplayProvider;
        WindowProvider windowProvider;
        // One tick of a capture delay. Production: 1 s on the continuous clock.
        std::function<Task<void>()> delaySleep;
        // The monotonic clock of capture delays, in seconds. Production: the uptime.
        std::function<double()> delayNow;
        // The sleep of an acquisition deadline. Production: the continuous clock.
        std::function<Task<void>(double seconds)> deadlineSleep;
        // Production: `ImageAsset::prepareCapture` off the main thread.
        CapturePreparation capturePreparation;
    };

    static constexpr int acquisitionCapacity = 4;
    // The largest image a capture may produce.
    static constexpr std::int64_t maximumSide = 32'768;
    static constexpr std::int64_t maximumPixels = 64'000'000;
    // A capture starts at once or after 5 or 10 seconds.
    static bool isValidDelay(int seconds);
    static constexpr double acquisitionDeadline = 12.0;

    // Every source at its production default.
    explicit CaptureService(QObject* parent = nullptr);
    explicit CaptureService(Sources sources, QObject* parent = nullptr);
    ~CaptureService() override;

    // Begins an interactive session; refusals go to `onError`, and a start while a session
    // works is ignored.
    void start(const Request& request);
    enum class Notify { no, yes };
    // Ends the running session; with Notify::yes `onCancel` follows. Nothing when idle.
    void cancel(Notify notify);
    void captureAllDisplays(int delaySeconds);
    void capturePreviousRegion(int delaySeconds);

    // A session is in progress.
    bool isWorking() const { return m_working; }

    // Outcomes, all called on the main thread.
    std::function<void(ImageAsset::Pointer asset, const QString& title, const Rect& frame)>
        onCapture;
    std::function<void(const std::vector<DisplayCapture>& captures,
                       const std::vector<DisplayFailure>& failures)>
        onFullDisplayCapture;
    // A confirmed recording target; without it no overlay offers a recording.
    std::function<void(const ClipCaptureTarget& target)> onClipTarget;
    // A confirmed scrolling-capture area.
    std::function<void(const ScrollCaptureRequest& request)> onScrollTarget;
    std::function<void(const CaptureError& error)> onError;
    std::function<void()> onCancel;
    std::function<void()> onInterrupted;
    // Remaining whole seconds of a delay; none when the countdown ends.
    std::function<void(std::optional<int> seconds)> onCountdownChanged;

    // The screen list as display snapshots, primary first.
    static std::vector<DisplaySnapshot> connectedDisplays(const ScreenCapture& screen);
    static PixelSize windowOutputSize(const ContentFilter& filter);
    // The pixel size of a recording: at most 3840 a side, even sides of at least 2.
    static PixelSize clipOutputSize(PixelSize size);

    // Self-test entries for hidden runs.
    void startPreflightForProbe(Mode mode);
    void captureSelectedForProbe(const SelectedSource& source, const QImage& frozenImage,
                                 int delaySeconds);

    // For checks of the session's state.
    const QUuid& generation() const { return m_generation; }
    const std::vector<SelectionPanel*>& overlays() const { return m_overlays; }
    std::size_t outstandingAcquisitions() const { return m_acquisitionSlots.size(); }
    const std::optional<CaptureRegionMemory>& lastConfirmedRegion() const {
        return m_lastConfirmedRegion;
    }

private:
    struct DisplayRequest {
        std::uint32_t id = 0;
        ScreenDisplay screen;
        ContentFilter filter;
        StreamConfiguration configuration;
    };
    struct BatchProgress {
        QUuid token;
        std::vector<DisplaySnapshot> displays;
        std::vector<DisplayCapture> captures;
        std::vector<DisplayFailure> failures;
    };
    // A finished image before it becomes an asset.
    struct ProducedImage {
        QImage image;
        QString title;
        Rect frame;
    };
    struct Session {
        Request request;
        std::vector<ScreenDisplay> screens;
        std::vector<DisplaySnapshot> displays;
        double primaryHeight = 0;
        // The displays as they were before the first overlay appeared.
        std::map<std::uint32_t, QImage> frozenImages;
        std::map<std::uint32_t, CaptureError> frozenFailures;
        // The windows offered for picking, by window number.
        std::map<std::uint32_t, ShareableWindow> windows;
        std::shared_ptr<void> windowContentsHold;
    };

    // Session state.
    void openSession(const QUuid& token);
    bool isSimplyCurrent(const QUuid& token) const;
    bool isCurrent(const QUuid& token, const std::vector<DisplaySnapshot>& displays);
    void failCurrent(const CaptureError& error, const QUuid& token);
    void failCurrent(std::exception_ptr error, const QUuid& token);
    std::vector<DisplaySnapshot> displaySnapshots() const;
    void finishSession();
    void registerObservers();
    void interrupt();

    // Acquisitions.
    // g++ 12 destroys a lambda written inside a co_await expression twice: callers name their
    // operation before they await it.
    template <class T>
    Task<T> runAcquisition(QUuid token, std::function<Task<T>()> operation);
    static Task<void> deadline(QPointer<CaptureService> service,
                               std::function<Task<void>(double)> sleep, QUuid token, QUuid id);
    Task<ImageAsset::Pointer> prepareCapture(QImage image, QUuid token);
    Task<ShareableContent> selectionContent(QUuid token);
    Task<QImage> captureDisplay(ContentFilter filter, StreamConfiguration configuration);
    Task<QImage> captureDisplay(DisplayRequest request);
    Task<WindowAcquisition> windowAcquisition(WindowIdentity identity,
                                              std::vector<DisplaySnapshot> displays);
    Task<std::vector<DisplayAcquisition>>
    fullDisplayAcquisitions(std::vector<DisplaySnapshot> displays);
    void freezeDisplays(Session& session);

    // Delays.
    Task<bool> waitForDelay(int seconds, QUuid token, std::vector<DisplaySnapshot> displays);
    void stopCountdown(std::optional<QUuid> owner);

    // Overlays.
    void startOverlays(const QUuid& token, Performance::Token interval);
    Task<void> overlayStartUp(QUuid token, SelectionPanel* keyPanel);
    Task<std::monostate> prepareWindows(QUuid token, ShareableContent content);
    Task<void> startWithoutOverlays(QUuid token, Performance::Token interval);
    void prepareOverlay(const ScreenDisplay& screen, const QUuid& token);
    void installPalette(SelectionView* view, const ScreenDisplay& screen);
    void presentOverlays(SelectionPanel* keyPanel, SelectionView* view,
                         Performance::Token interval);
    // Gives a view without an image its frozen image; the first image marks the capture entered.
    void enterDisplay(SelectionView* view, const QImage& image);
    void switchDisplay(SelectionPanel* panel, int direction);
    void loadDisplay(const DisplayRequest& request, SelectionView* view, const QUuid& token);
    // By value: dismissing the overlays clears the view callback that calls this.
    void confirmSelection(SelectionPanel* panel, Rect rect, std::optional<SelectionWindow> window,
                          QUuid token);
    void changeIntent(bool recording);
    void dismiss();
    std::optional<ScreenDisplay> screenOf(const SelectionPanel* panel) const;
    SelectionWindow selectionWindow(const ShareableWindow& window) const;

    // Finishing.
    Task<void> finishSelected(SelectedSource source, QImage frozenImage, int delaySeconds,
                              std::vector<DisplaySnapshot> displays, QUuid token);
    Task<void> finish(Rect rect, std::optional<ShareableWindow> window, ScreenDisplay screen,
                      QImage frozenImage, QUuid token, int selectionDelaySeconds,
                      std::optional<ClipRecordingDisplaySnapshot> clipDisplaySnapshot,
                      PixelSize displayPixelSize);
    static ProducedImage verifiedRegion(const QImage& image, const SelectedSource& source,
                                        const DisplaySnapshot& display);
    Task<std::optional<ProducedImage>> freshRegion(SelectedSource source, DisplaySnapshot snapshot,
                                                   std::vector<DisplaySnapshot> displays,
                                                   QUuid token);
    Task<std::optional<ProducedImage>>
    windowByIdentity(WindowIdentity identity, std::vector<DisplaySnapshot> displays, QUuid token);
    Task<std::optional<ProducedImage>> windowThroughScreen(ShareableWindow window,
                                                           ScreenDisplay screen, QUuid token);
    // Recording targets and scrolling areas; each returns once handed out or ended silently.
    Task<void> handOutClipTarget(Rect rect, std::optional<ShareableWindow> window,
                                 ScreenDisplay screen, QUuid token, int selectionDelaySeconds,
                                 std::optional<ClipRecordingDisplaySnapshot> displaySnapshot,
                                 PixelSize displayPixelSize);
    Task<void> handOutScrollTarget(Rect rect, std::optional<ShareableWindow> window,
                                   ScreenDisplay screen, QImage frozenImage, QUuid token,
                                   int selectionDelaySeconds);
    static std::optional<ClipRecordingDisplaySnapshot>
    clipDisplaySnapshot(const ScreenDisplay& screen, const ShareableContent& content);
    static Task<QImage> scrollFrame(QPointer<CaptureService> service, ContentFilter filter,
                                    StreamConfiguration configuration,
                                    std::vector<DisplaySnapshot> displays);
    void handOff(ImageAsset::Pointer asset, const QString& title, const Rect& frame,
                 std::optional<std::uint32_t> displayID);
    static QString captureTitle();

    // All displays.
    Task<void> runBatch(QUuid token, std::vector<DisplaySnapshot> displays, int delaySeconds,
                        QString title, std::optional<std::uint32_t> preferred);

    // Panels are top-level widgets; one may be the sender of the event that empties the pool.
    struct LaterDeleter {
        void operator()(QObject* object) const { object->deleteLater(); }
    };

    std::vector<SelectionPanel*> m_overlays;
    SelectionPanelPool<std::uint32_t, std::unique_ptr<SelectionPanel, LaterDeleter>> m_panelPool;
    QUuid m_generation = QUuid::createUuid();
    bool m_working = false;
    bool m_selectingClip = false;
    bool m_selectingScroll = false;
    bool m_selectingDisplay = false;
    CaptureRegionStore m_regionStore;
    std::optional<CaptureRegionMemory> m_lastConfirmedRegion;
    WindowCaptureOptions m_requestedWindowOptions;
    std::optional<BatchProgress> m_batchProgress;

    std::shared_ptr<ScreenCapture> m_screenCapture;
    ContentProvider m_contentProvider;
    DisplaySnapshotProvider m_displaySnapshotProvider;
    FullDisplayProvider m_fullDisplayProvider;
    WindowProvider m_windowProvider;
    std::function<Task<void>()> m_delaySleep;
    std::function<double()> m_delayNow;
    std::function<Task<void>(double)> m_deadlineSleep;
    CapturePreparation m_capturePreparation;

    std::map<QUuid, TaskHandle<void>> m_acquisitionDeadlines;
    std::set<QUuid> m_acquisitionSlots;
    std::optional<QUuid> m_countdownOwner;
    std::optional<TaskHandle<void>> m_preflightTask;
    std::optional<TaskHandle<void>> m_completionTask;
    std::map<std::uint32_t, TaskHandle<void>> m_displayTasks;
    std::optional<Session> m_session;
    QPointer<SessionEvents> m_sessionEvents;
    std::unique_ptr<SessionEvents> m_ownSessionEvents;
    // Last: going first, it cancels every task of the service before the rest goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

template <class T>
Task<T> CaptureService::runAcquisition(QUuid token, std::function<Task<T>()> operation) {
    if (token != m_generation || !m_working || isCancelled())
        throw CancellationError();
    if (m_acquisitionSlots.size() >= acquisitionCapacity)
        throw CaptureError(AcquisitionTimeout{});
    const QUuid id = QUuid::createUuid();
    m_acquisitionSlots.insert(id);
    const TaskHandle<void> deadlineTask =
        m_tasks.spawn(deadline(QPointer<CaptureService>(this), m_deadlineSleep, token, id));
    m_acquisitionDeadlines.emplace(id, deadlineTask);
    const QPointer<CaptureService> self(this);
    std::optional<T> value;
    std::exception_ptr error;
    {
        const CancellationHandler forward([deadlineTask] { deadlineTask.cancel(); });
        try {
            value.emplace(co_await operation());
        } catch (...) {
            error = std::current_exception();
        }
    }
    // A result that comes back after the service went has no one to go to, and the caller
    // would touch the service next.
    if (!self)
        throw CancellationError();
    m_acquisitionSlots.erase(id);
    if (const auto entry = m_acquisitionDeadlines.find(id); entry != m_acquisitionDeadlines.end()) {
        entry->second.cancel();
        m_acquisitionDeadlines.erase(entry);
    }
    if (error)
        std::rethrow_exception(error);
    co_return std::move(*value);
}

} // namespace vistrel
