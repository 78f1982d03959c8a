#include "App/Capture/CaptureService.h"

#include "App/Palette/EffectWindows.h"

#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Capture/WindowCaptureSettings.h"
#include "App/Palette/CapturePaletteController.h"
#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "Platform/Session/SystemSessionEvents.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QGuiApplication>
#include <QLocale>
#include <QWindow>

#include <cmath>
#include <unistd.h>

namespace vistrel {

namespace {

// Frames and scales of real displays give products a hair off a whole number; those are
// that number, so that a display's pixel size is its native size.
double roundedUp(double value) {
    const double nearest = std::round(value);
    return std::abs(value - nearest) <= 1e-7 ? nearest : std::ceil(value);
}

std::chrono::nanoseconds seconds(double value) {
    return std::chrono::nanoseconds(std::int64_t(value * 1e9));
}

Task<ImageAsset::Pointer> preparedAsset(QImage image) {
    co_await resumeOn(ThreadPool::shared());
    checkCancellation();
    auto asset = ImageAsset::prepareCapture(image);
    checkCancellation();
    if (!asset)
        throw CaptureError(asset.error());
    co_return *asset;
}

} // namespace

std::optional<PixelSize> CaptureService::DisplaySnapshot::pixelSize() const {
    const Rect standard = frame.standardized();
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) || !std::isfinite(scale) ||
        !(scale > 0))
        return std::nullopt;
    const double width = roundedUp(standard.width() * scale);
    const double height = roundedUp(standard.height() * scale);
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0) ||
        width > CaptureService::maximumSide || height > CaptureService::maximumSide ||
        width * height > CaptureService::maximumPixels)
        return std::nullopt;
    return PixelSize{std::int64_t(width), std::int64_t(height)};
}

bool CaptureService::isValidDelay(int seconds) {
    return seconds == 0 || seconds == 5 || seconds == 10;
}

CaptureService::CaptureService(QObject* parent)
    : CaptureService(Sources(), parent) {
}

CaptureService::CaptureService(Sources sources, QObject* parent)
    : QObject(parent)
    , m_screenCapture(sources.screenCapture ? std::move(sources.screenCapture)
                                            : std::make_shared<X11ScreenCapture>())
    , m_contentProvider(std::move(sources.contentProvider))
    , m_displaySnapshotProvider(std::move(sources.displaySnapshotProvider))
    , m_fullDisplayProvider(std::move(sources.fullDisplayProvider))
    , m_windowProvider(std::move(sources.windowProvider))
    , m_delaySleep(std::move(sources.delaySleep))
    , m_delayNow(std::move(sources.delayNow))
    , m_deadlineSleep(std::move(sources.deadlineSleep))
    , m_capturePreparation(std::move(sources.capturePreparation)) {
    if (sources.regionStore) {
        m_regionStore = std::move(*sources.regionStore);
    } else {
        static const std::unique_ptr<UserDefaults> defaults =
            UserDefaults::open(UserDefaults::standardFilePath());
        m_regionStore = CaptureRegionStore::production(*defaults, {});
    }
    if (!m_contentProvider)
        m_contentProvider = [screen = m_screenCapture] { return screen->shareableContent(); };
    if (!m_delaySleep)
        m_delaySleep = [] { return ContinuousClock::shared().sleep(std::chrono::seconds(1)); };
    if (!m_delayNow)
        m_delayNow = [] {
            return std::chrono::duration<double>(MonotonicClock::shared().now()).count();
        };
    if (!m_deadlineSleep)
        m_deadlineSleep = [](double value) {
            return ContinuousClock::shared().sleep(seconds(value));
        };
    if (!m_capturePreparation)
        m_capturePreparation = preparedAsset;
    m_sessionEvents = sources.sessionEvents;
    if (!m_sessionEvents) {
        m_ownSessionEvents = std::make_unique<SystemSessionEvents>();
        m_sessionEvents = m_ownSessionEvents.get();
    }
    registerObservers();
}

CaptureService::~CaptureService() {
    if (m_preflightTask)
        m_preflightTask->cancel();
    if (m_completionTask)
        m_completionTask->cancel();
    for (const auto& [id, task] : m_acquisitionDeadlines)
        task.cancel();
    for (const auto& [id, task] : m_displayTasks)
        task.cancel();
    for (SelectionPanel* panel : m_overlays)
        panel->orderOut();
}

void CaptureService::registerObservers() {
    connect(m_sessionEvents, &SessionEvents::screenParametersChanged, this, [this] {
        cancel(Notify::yes);
        m_panelPool.invalidate();
    });
    for (const auto signal : {&SessionEvents::willSleep, &SessionEvents::screensDidSleep,
                              &SessionEvents::sessionDidResignActive})
        connect(m_sessionEvents, signal, this, &CaptureService::interrupt);
}

void CaptureService::interrupt() {
    if (!m_working)
        return;
    cancel(Notify::no);
    if (onInterrupted)
        onInterrupted();
}

std::vector<CaptureService::DisplaySnapshot>
CaptureService::connectedDisplays(const ScreenCapture& screen) {
    std::vector<DisplaySnapshot> snapshots;
    for (const ScreenDisplay& display : screen.displays())
        snapshots.push_back({display.displayID, display.frame, display.scale,
                             display.colorSpaceName == ColorSpaceName::displayP3
                                 ? ColorSpaceName::displayP3
                                 : ColorSpaceName::sRGB});
    return snapshots;
}

std::vector<CaptureService::DisplaySnapshot> CaptureService::displaySnapshots() const {
    return m_displaySnapshotProvider ? m_displaySnapshotProvider()
                                     : connectedDisplays(*m_screenCapture);
}

PixelSize CaptureService::windowOutputSize(const ContentFilter& filter) {
    const double scale = std::max(filter.pointPixelScale(), 1.0);
    const Rect content = filter.contentRect();
    return {std::int64_t(roundedUp(content.width() * scale)),
            std::int64_t(roundedUp(content.height() * scale))};
}

PixelSize CaptureService::clipOutputSize(PixelSize size) {
    const double longer = double(std::max(size.width, size.height));
    const double factor = longer > 0 ? std::min(3840.0 / longer, 1.0) : 1.0;
    const auto side = [factor](std::int64_t value) {
        const auto scaled = std::int64_t(std::trunc(double(value) * factor));
        return scaled < 2 ? std::int64_t(2) : scaled - scaled % 2;
    };
    return {side(size.width), side(size.height)};
}

void CaptureService::start(const Request& request) {
    if (m_working)
        return;
    const auto refuse = [this](const CaptureError& error) {
        if (onError)
            onError(error);
    };
    if (request.forScroll &&
        (request.forClip || request.mode != Mode::region || request.delaySeconds != 0))
        return refuse(ImageFailure::invalidSize);
    if (!CaptureService::isValidDelay(request.delaySeconds))
        return refuse(ImageFailure::invalidSize);
    if (const auto& preset = request.regionPreset) {
        if (preset->kind == CaptureRegionPreset::Kind::previous) {
            if (request.mode != Mode::region || request.forClip || request.forScroll)
                return refuse(ImageFailure::invalidSize);
            return capturePreviousRegion(request.delaySeconds);
        }
        if (!preset->hasValidSize())
            return refuse(ImageFailure::invalidSize);
    }
    if (request.windowOptions.trimTransparentEdges &&
        request.windowOptions.background != WindowCaptureOptions::Background::transparent)
        return refuse(DocumentFailure::invalid);

    m_requestedWindowOptions = request.windowOptions;
    Session session;
    session.request = request;
    session.displays = displaySnapshots();
    m_selectingClip = request.forClip;
    m_selectingScroll = request.forScroll;
    m_selectingDisplay = request.mode == Mode::display;
    m_working = true;
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    m_session = std::move(session);

    if (request.palette) {
        const QPointer<CaptureService> self(this);
        request.palette->onConfigurationChanged = [self] {
            if (self)
                for (SelectionPanel* panel : self->m_overlays)
                    if (SelectionView* view = panel->contentView())
                        view->applyPaletteConfiguration();
        };
    }

    Performance::event("CaptureRequested");
    const Performance::Token interval = Performance::begin("CaptureToSelection");
    if (request.presentUI) {
        startOverlays(token, interval);
    } else {
        m_preflightTask = m_tasks.spawn(startWithoutOverlays(token, interval));
    }
}

void CaptureService::cancel(Notify notify) {
    if (!m_working)
        return;
    m_generation = QUuid::createUuid();
    if (m_preflightTask)
        m_preflightTask->cancel();
    if (m_completionTask)
        m_completionTask->cancel();
    stopCountdown(std::nullopt);
    for (const auto& [id, task] : m_acquisitionDeadlines)
        task.cancel();
    m_acquisitionDeadlines.clear();
    m_preflightTask.reset();
    m_completionTask.reset();
    dismiss();
    m_session.reset();
    m_working = false;
    if (notify == Notify::yes && onCancel)
        onCancel();
}

// The end of a session that handed its outcome out.
void CaptureService::finishSession() {
    m_working = false;
    m_session.reset();
}

bool CaptureService::isSimplyCurrent(const QUuid& token) const {
    return token == m_generation && m_working && !isCancelled();
}

bool CaptureService::isCurrent(const QUuid& token, const std::vector<DisplaySnapshot>& displays) {
    if (!isSimplyCurrent(token))
        return false;
    const std::vector<DisplaySnapshot> now = displaySnapshots();
    const bool same =
        now.size() == displays.size() &&
        std::all_of(displays.begin(), displays.end(), [&](const DisplaySnapshot& pinned) {
            return std::find(now.begin(), now.end(), pinned) != now.end();
        });
    if (!same) {
        cancel(Notify::yes);
        return false;
    }
    return true;
}

void CaptureService::failCurrent(std::exception_ptr error, const QUuid& token) {
    try {
        failCurrent(CaptureError::from(error), token);
    } catch (const CancellationError&) {
        // A cancelled stage reports nothing.
    }
}

void CaptureService::failCurrent(const CaptureError& error, const QUuid& token) {
    if (token != m_generation || !m_working)
        return;
    std::optional<BatchProgress> batch;
    if (m_batchProgress && m_batchProgress->token == token)
        batch = m_batchProgress;
    cancel(Notify::no);
    if (!batch || batch->captures.empty()) {
        if (onError)
            onError(error);
        return;
    }
    std::vector<DisplayFailure> failures = batch->failures;
    for (const DisplaySnapshot& display : batch->displays) {
        const auto handled = [&](std::uint32_t id) { return id == display.id; };
        const bool captured =
            std::any_of(batch->captures.begin(), batch->captures.end(),
                        [&](const DisplayCapture& c) { return handled(c.displayID); });
        const bool failed =
            std::any_of(batch->failures.begin(), batch->failures.end(),
                        [&](const DisplayFailure& f) { return handled(f.displayID); });
        if (!captured && !failed)
            failures.push_back({display.id, error});
    }
    Performance::event("SourceReady");
    if (onFullDisplayCapture) {
        onFullDisplayCapture(batch->captures, failures);
        return;
    }
    for (const DisplayCapture& capture : batch->captures)
        if (onCapture)
            onCapture(capture.asset, capture.title, capture.frame);
    if (!failures.empty() && onError)
        onError(failures.front().error);
}

Task<void> CaptureService::deadline(QPointer<CaptureService> service,
                                    std::function<Task<void>(double)> sleep, QUuid token,
                                    QUuid id) {
    if (isCancelled())
        co_return;
    try {
        co_await sleep(acquisitionDeadline);
    } catch (...) {
        co_return;
    }
    if (isCancelled() || !service)
        co_return;
    if (service->m_generation != token || !service->m_working)
        co_return;
    if (!service->m_acquisitionDeadlines.contains(id))
        co_return;
    service->failCurrent(CaptureError(AcquisitionTimeout{}), token);
}

Task<ImageAsset::Pointer> CaptureService::prepareCapture(QImage image, QUuid token) {
    const std::function<Task<ImageAsset::Pointer>()> preparation = [this, image] {
        return m_capturePreparation(image);
    };
    co_return co_await runAcquisition(token, preparation);
}

Task<ShareableContent> CaptureService::selectionContent(QUuid token) {
    const Performance::Token interval = Performance::begin("CaptureMetadata");
    try {
        ShareableContent content =
            co_await runAcquisition<ShareableContent>(token, m_contentProvider);
        Performance::end("CaptureMetadata", interval);
        co_return content;
    } catch (...) {
        Performance::end("CaptureMetadata", interval);
        throw;
    }
}

Task<QImage> CaptureService::captureDisplay(ContentFilter filter,
                                            StreamConfiguration configuration) {
    Performance::event("DisplayFrameRequested");
    const Performance::Token interval = Performance::begin("DisplayFrame");
    try {
        EffectWindows::unmapAll();
        QImage image = co_await m_screenCapture->captureImage(filter, configuration);
        Performance::end("DisplayFrame", interval);
        co_return image;
    } catch (...) {
        Performance::end("DisplayFrame", interval);
        throw;
    }
}

Task<QImage> CaptureService::captureDisplay(DisplayRequest request) {
    QImage image;
    const QPointer<CaptureService> self(this);
    if (m_session && m_session->frozenFailures.contains(request.id))
        throw m_session->frozenFailures.at(request.id);
    if (m_session && m_session->frozenImages.contains(request.id))
        image = m_session->frozenImages.at(request.id);
    else
        image = co_await captureDisplay(request.filter, request.configuration);
    if (image.width() != request.configuration.width ||
        image.height() != request.configuration.height)
        throw CaptureError(ImageFailure::invalidSize);
    co_return image;
}

// X11 draws our own windows into display images: every display is grabbed here, before the
// first overlay is mapped, and the overlays take these images as their frozen frames.
void CaptureService::freezeDisplays(Session& session) {
    EffectWindows::unmapAll();
    session.windowContentsHold = m_screenCapture->holdWindowContents();
    for (const ScreenDisplay& screen : session.screens) {
        Performance::event("DisplayFrameRequested");
        const Performance::Token interval = Performance::begin("DisplayFrame");
        try {
            session.frozenImages[screen.displayID] = m_screenCapture->grabDisplayNow(screen);
        } catch (...) {
            try {
                session.frozenFailures.emplace(screen.displayID,
                                               CaptureError::from(std::current_exception()));
            } catch (const CancellationError&) {
            }
        }
        Performance::end("DisplayFrame", interval);
    }
}

Task<CaptureService::WindowAcquisition>
CaptureService::windowAcquisition(WindowIdentity identity, std::vector<DisplaySnapshot> displays) {
    if (m_windowProvider)
        co_return co_await m_windowProvider(identity);
    const ShareableContent content = co_await m_contentProvider();
    checkCancellation();
    const auto window =
        std::find_if(content.windows.begin(), content.windows.end(),
                     [&](const ShareableWindow& w) { return w.windowID == identity.windowID; });
    if (window == content.windows.end() || !window->isOnScreen || !window->owningApplication ||
        window->owningApplication->processID != identity.processID ||
        identity.processID == std::int32_t(getpid()))
        throw CaptureError(DisplayCaptureError::windowUnavailable);

    const ContentFilter filter = ContentFilter::window(*window);
    const PixelSize size = windowOutputSize(filter);
    StreamConfiguration configuration;
    configuration.width = int(size.width);
    configuration.height = int(size.height);
    WindowCaptureSettings::configure(configuration, m_requestedWindowOptions);
    // Our frames are already in the model's space, so no flip against the primary display.
    const Rect frame = window->frame;
    configuration.colorSpaceName = ColorSpaceName::sRGB;
    for (const DisplaySnapshot& display : displays)
        if (!display.frame.intersection(frame).isNull()) {
            configuration.colorSpaceName = display.colorSpaceName;
            break;
        }
    const QPointer<CaptureService> self(this);
    WindowAcquisition acquisition;
    acquisition.identity = identity;
    acquisition.frame = frame;
    acquisition.title = window->title.isEmpty() ? L10n::windowCaptureTitle() : window->title;
    acquisition.pixelSize = size;
    acquisition.acquire = [self, filter, configuration]() -> Task<QImage> {
        if (!self)
            throw CancellationError();
        return self->captureDisplay(filter, configuration);
    };
    co_return acquisition;
}

Task<std::vector<CaptureService::DisplayAcquisition>>
CaptureService::fullDisplayAcquisitions(std::vector<DisplaySnapshot> displays) {
    if (m_fullDisplayProvider)
        co_return co_await m_fullDisplayProvider(displays);
    const ShareableContent content = co_await m_contentProvider();
    checkCancellation();
    std::vector<std::int32_t> own;
    for (const ShareableApplication& application : content.applications)
        if (application.processID == std::int32_t(getpid()))
            own.push_back(application.processID);
    std::vector<DisplayAcquisition> acquisitions;
    const QPointer<CaptureService> self(this);
    for (const DisplaySnapshot& snapshot : displays) {
        const auto display =
            std::find_if(content.displays.begin(), content.displays.end(),
                         [&](const ShareableDisplay& d) { return d.displayID == snapshot.id; });
        const std::optional<PixelSize> size = snapshot.pixelSize();
        DisplayAcquisition acquisition{snapshot.id, {}};
        if (display == content.displays.end()) {
            acquisition.acquire = []() -> Task<QImage> {
                throw CaptureError(DisplayCaptureError::unavailable);
                co_return QImage();
            };
        } else if (!size) {
            acquisition.acquire = []() -> Task<QImage> {
                throw CaptureError(ImageFailure::invalidSize);
                co_return QImage();
            };
        } else {
            StreamConfiguration configuration;
            configuration.width = int(size->width);
            configuration.height = int(size->height);
            configuration.colorSpaceName = snapshot.colorSpaceName;
            acquisition.acquire = [self, filter = ContentFilter::display(*display, own),
                                   configuration]() -> Task<QImage> {
                if (!self)
                    throw CancellationError();
                return self->captureDisplay(filter, configuration);
            };
        }
        acquisitions.push_back(std::move(acquisition));
    }
    co_return acquisitions;
}

QString CaptureService::captureTitle() {
    return L10n::captureTitle(
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void CaptureService::startPreflightForProbe(Mode mode) {
    if (m_working)
        return;
    m_requestedWindowOptions = {};
    (void)displaySnapshots();
    m_selectingClip = false;
    m_selectingScroll = false;
    m_selectingDisplay = mode == Mode::display;
    m_working = true;
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    Performance::event("CaptureRequested");
    const Performance::Token interval = Performance::begin("CaptureToSelection");
    // Only hidden self-tests start a session without overlays.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    Q_ASSERT(std::none_of(windows.begin(), windows.end(),
                          [](QWindow* window) { return window->isVisible(); }));
    m_preflightTask = m_tasks.spawn(startWithoutOverlays(token, interval));
}

Task<void> CaptureService::startWithoutOverlays(QUuid token, Performance::Token interval) {
    const QPointer<CaptureService> self(this);
    if (isSimplyCurrent(token)) {
        try {
            (void)co_await selectionContent(token);
            if (self && isSimplyCurrent(token))
                failCurrent(CaptureError(ImageFailure::unreadable), token);
        } catch (...) {
            if (self && isSimplyCurrent(token))
                failCurrent(std::current_exception(), token);
        }
    }
    Performance::end("CaptureToSelection", interval);
    if (self && m_generation == token)
        m_preflightTask.reset();
}

} // namespace vistrel
