// The overlay side of a capture session: bringing the overlays up over frozen display images,
// moving between displays, loading images, and handing a confirmed selection to finishing.

#include "App/Capture/CaptureEntryPreparation.h"
#include "App/Capture/CaptureService.h"
#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/CapturePaletteController.h"
#include "App/Sound/ProductFeedback.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <unistd.h>
#include <variant>

namespace vistrel {

namespace {

QScreen* qtScreen(const ScreenDisplay& display) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == display.name)
            return screen;
    return QGuiApplication::primaryScreen();
}

PixelSize viewPixelSize(const ScreenDisplay& screen) {
    const CaptureService::DisplaySnapshot snapshot{screen.displayID, screen.frame, screen.scale,
                                                   screen.colorSpaceName};
    return snapshot.pixelSize().value_or(PixelSize{});
}

} // namespace

std::optional<ScreenDisplay> CaptureService::screenOf(const SelectionPanel* panel) const {
    if (!m_session)
        return std::nullopt;
    for (const auto& [id, pooled] : m_panelPool.panels)
        if (pooled.get() == panel)
            for (const ScreenDisplay& screen : m_session->screens)
                if (screen.displayID == id)
                    return screen;
    return std::nullopt;
}

SelectionWindow CaptureService::selectionWindow(const ShareableWindow& window) const {
    // The overlay reads window frames the way a window list reports them: from the top left of
    // the primary display, y downward.
    const double primaryHeight = m_session ? m_session->primaryHeight : 0;
    return {window.windowID,
            Rect(window.frame.minX(), primaryHeight - window.frame.maxY(), window.frame.width(),
                 window.frame.height()),
            window.title};
}

void CaptureService::startOverlays(const QUuid& token, Performance::Token interval) {
    Session& session = *m_session;
    session.screens = m_screenCapture->displays();
    session.primaryHeight = session.screens.empty() ? 0 : session.screens.front().frame.height();
    const Performance::Token setup = Performance::begin("CaptureSelectionSetup");
    freezeDisplays(session);

    const Point pointer = m_screenCapture->pointerLocation();
    const auto active =
        std::find_if(session.screens.begin(), session.screens.end(),
                     [&](const ScreenDisplay& screen) { return screen.frame.contains(pointer); });
    if (active != session.screens.end())
        prepareOverlay(*active, token);
    else if (!session.screens.empty())
        prepareOverlay(session.screens.front(), token);
    Performance::end("CaptureSelectionSetup", setup);

    SelectionPanel* keyPanel = nullptr;
    for (SelectionPanel* panel : m_overlays) {
        const auto screen = screenOf(panel);
        if (screen && screen->frame.contains(pointer)) {
            keyPanel = panel;
            break;
        }
    }
    if (!keyPanel && !m_overlays.empty())
        keyPanel = m_overlays.front();
    if (!keyPanel || !keyPanel->contentView()) {
        Performance::end("CaptureToSelection", interval);
        failCurrent(CaptureError(ImageFailure::unreadable), token);
        return;
    }
    SelectionView* keyView = keyPanel->contentView();
    m_preflightTask = CaptureEntryPreparation::start<void>(
        m_tasks, [&] { presentOverlays(keyPanel, keyView, interval); },
        [this, token, keyPanel] { return overlayStartUp(token, keyPanel); });
    // The active display was grabbed before its overlay appeared, so its view shows the frozen
    // image at once instead of after the shareable content has been read.
    if (const auto screen = screenOf(keyPanel); screen && isSimplyCurrent(token)) {
        const auto frozen = m_session->frozenImages.find(screen->displayID);
        if (frozen != m_session->frozenImages.end())
            enterDisplay(keyView, frozen->second);
    }
}

void CaptureService::enterDisplay(SelectionView* view, const QImage& image) {
    if (!view->image().isNull())
        return;
    view->receive(image);
    if (view->image().isNull())
        return;
    Performance::event("CaptureEntered");
    ProductFeedback::raise(ProductFeedback::Event::captureEntered);
}

Task<void> CaptureService::overlayStartUp(QUuid token, SelectionPanel* keyPanelPointer) {
    // Spawned before its first step, it may begin only after the service went.
    checkCancellation();
    const QPointer<CaptureService> self(this);
    const QPointer<SelectionPanel> keyPanel(keyPanelPointer);
    const auto clear = [&] {
        if (self && m_generation == token)
            m_preflightTask.reset();
    };
    if (!isSimplyCurrent(token))
        co_return clear();

    const std::vector<ScreenDisplay> screens = m_session->screens;
    const Request request = m_session->request;
    for (const ScreenDisplay& screen : screens) {
        if (keyPanel && screenOf(keyPanel) == screen)
            continue;
        prepareOverlay(screen, token);
        if (!m_overlays.empty())
            m_overlays.back()->orderFront();
    }
    const auto position = [&](SelectionPanel* panel) {
        const auto screen = screenOf(panel);
        const auto found =
            screen ? std::find(screens.begin(), screens.end(), *screen) : screens.end();
        return found == screens.end() ? screens.size() : std::size_t(found - screens.begin());
    };
    std::stable_sort(
        m_overlays.begin(), m_overlays.end(),
        [&](SelectionPanel* a, SelectionPanel* b) { return position(a) < position(b); });
    if (keyPanel)
        keyPanel->makeKeyAndOrderFront();

    ShareableContent content;
    try {
        content = co_await selectionContent(token);
    } catch (...) {
        if (self && isSimplyCurrent(token))
            failCurrent(std::current_exception(), token);
        co_return clear();
    }
    if (!self || !isSimplyCurrent(token) || !keyPanel)
        co_return clear();

    std::vector<std::int32_t> own;
    for (const ShareableApplication& application : content.applications)
        if (application.processID == std::int32_t(getpid()))
            own.push_back(application.processID);
    std::vector<DisplayRequest> requests;
    for (const ScreenDisplay& screen : screens) {
        const auto display = std::find_if(
            content.displays.begin(), content.displays.end(),
            [&](const ShareableDisplay& d) { return d.displayID == screen.displayID; });
        if (display == content.displays.end())
            continue;
        StreamConfiguration configuration;
        PixelSize size = viewPixelSize(screen);
        for (SelectionPanel* panel : m_overlays)
            if (screenOf(panel) == screen && panel->contentView()) {
                size = panel->contentView()->displayPixelSize();
                break;
            }
        configuration.width = int(size.width);
        configuration.height = int(size.height);
        configuration.colorSpaceName = screen.colorSpaceName;
        requests.push_back(
            {screen.displayID, screen, ContentFilter::display(*display, own), configuration});
    }
    const auto keyScreen = screenOf(keyPanel);
    const auto activeRequest =
        std::find_if(requests.begin(), requests.end(), [&](const DisplayRequest& request) {
            return keyScreen && request.screen.frame == keyScreen->frame;
        });
    if (activeRequest == requests.end()) {
        failCurrent(CaptureError(ImageFailure::unreadable), token);
        co_return clear();
    }

    std::erase_if(m_overlays, [&](SelectionPanel* panel) {
        const auto screen = screenOf(panel);
        const bool shown = screen && std::any_of(requests.begin(), requests.end(),
                                                 [&](const DisplayRequest& request) {
                                                     return request.screen.frame == screen->frame;
                                                 });
        if (!shown) {
            panel->orderOut();
            if (SelectionView* view = panel->contentView())
                view->reset();
        }
        return !shown;
    });

    if (request.regionPreset &&
        request.regionPreset->kind == CaptureRegionPreset::Kind::fixedPixels) {
        const Rect frame = activeRequest->screen.frame;
        const Rect centre(frame.midX(), frame.midY(), 0, 0);
        const PixelSize imageSize{activeRequest->configuration.width,
                                  activeRequest->configuration.height};
        if (!request.regionPreset->selection(centre, frame, imageSize)) {
            failCurrent(CaptureError(PlatformError(QStringLiteral("Vistrel.Preset"), 1,
                                                   L10n::capturePresetTooLarge())),
                        token);
            co_return clear();
        }
    }

    for (const DisplayRequest& displayRequest : requests) {
        const auto panel =
            std::find_if(m_overlays.begin(), m_overlays.end(), [&](SelectionPanel* p) {
                return screenOf(p) && screenOf(p)->frame == displayRequest.screen.frame &&
                       p->contentView();
            });
        if (panel == m_overlays.end())
            continue;
        const QPointer<SelectionView> view((*panel)->contentView());
        view->setClipDisplaySnapshot(clipDisplaySnapshot(displayRequest.screen, content));
        if (displayRequest.id == activeRequest->id)
            continue;
        view->callbacks().requestImage = [self, view, displayRequest, token] {
            if (self && view)
                self->loadDisplay(displayRequest, view, token);
        };
        if (view->wantsImage())
            loadDisplay(displayRequest, view, token);
    }

    const DisplayRequest active = *activeRequest;
    const QPointer<SelectionView> keyView(keyPanel->contentView());
    try {
        const std::function<Task<QImage>()> capture = [this, token, active] {
            const std::function<Task<QImage>()> frozen = [this, active] {
                return captureDisplay(active);
            };
            return runAcquisition(token, frozen);
        };
        const std::function<Task<std::monostate>()> prepare = [this, token, content] {
            return prepareWindows(token, content);
        };
        const std::function<void(const QImage&)> receive = [this, self, token, keyPanel,
                                                            keyView](const QImage& image) {
            if (!self || !isSimplyCurrent(token) || !keyPanel || !keyView ||
                std::find(m_overlays.begin(), m_overlays.end(), keyPanel.data()) ==
                    m_overlays.end())
                return;
            enterDisplay(keyView, image);
        };
        co_await CaptureEntryPreparation::run(m_tasks, capture, prepare, receive);
    } catch (...) {
        if (self && isSimplyCurrent(token))
            failCurrent(std::current_exception(), token);
    }
    co_return clear();
}

namespace {

using WindowOrder = std::unordered_map<std::uint32_t, int>;

// Off the main thread: the window server's answer can take a while.
Task<WindowOrder> windowOrder(std::shared_ptr<ScreenCapture> screen) {
    co_await resumeOn(ThreadPool::shared());
    checkCancellation();
    const Performance::Token interval = Performance::begin("CaptureWindowOrder");
    WindowOrder order = screen->windowOrder();
    Performance::end("CaptureWindowOrder", interval);
    co_return order;
}

} // namespace

Task<std::monostate> CaptureService::prepareWindows(QUuid token, ShareableContent content) {
    const std::function<Task<WindowOrder>()> read = [screen = m_screenCapture] {
        return windowOrder(screen);
    };
    const WindowOrder order = co_await runAcquisition(token, read);
    if (!isSimplyCurrent(token))
        throw CancellationError();
    std::vector<ShareableWindow> windows;
    for (const ShareableWindow& window : content.windows) {
        const bool own = window.owningApplication &&
                         window.owningApplication->processID == std::int32_t(getpid());
        if (!own && window.windowLayer == 0 && window.frame.width() > 30 &&
            window.frame.height() > 30)
            windows.push_back(window);
    }
    const auto position = [&](const ShareableWindow& window) {
        const auto found = order.find(window.windowID);
        return found == order.end() ? std::numeric_limits<int>::max() : found->second;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const ShareableWindow& a, const ShareableWindow& b) {
                         return position(a) < position(b);
                     });
    std::vector<SelectionWindow> offered;
    for (const ShareableWindow& window : windows) {
        m_session->windows[window.windowID] = window;
        offered.push_back(selectionWindow(window));
    }
    for (SelectionPanel* panel : m_overlays)
        if (SelectionView* view = panel->contentView())
            view->receiveWindows(offered);
    co_return std::monostate{};
}

void CaptureService::prepareOverlay(const ScreenDisplay& screen, const QUuid& token) {
    const Request& request = m_session->request;
    SelectionPanel* panel = m_panelPool
                                .panel(screen.displayID,
                                       [&] {
                                           return std::unique_ptr<SelectionPanel, LaterDeleter>(
                                               new SelectionPanel(qtScreen(screen)));
                                       })
                                .get();
    panel->setScreenFrame(qtScreen(screen));

    auto* view = new SelectionView(QImage(), screen.frame, screen.scale, viewPixelSize(screen),
                                   request.mode, {}, m_session->primaryHeight);
    view->setRegionPreset(SelectionRegionPreset::from(request.regionPreset));
    view->setClipsAllowed(request.allowsIntentSwitch && !request.forScroll &&
                          !request.regionPreset && onClipTarget);
    view->updateToolbar();
    if (request.forScroll) {
        view->setRegionOnly(true);
        view->setMode(Mode::region);
        view->updateToolbar();
        view->refreshCursorGeometry();
        view->setAccessibleDescription(L10n::scrollCaptureSelectionHint());
    }
    view->setClip(request.forClip);
    view->setWindowOutputSize([scale = screen.scale](const SelectionWindow& window) {
        const double factor = std::max(scale, 1.0);
        return PixelSize{std::int64_t(std::ceil(window.frame.width() * factor - 1e-7)),
                         std::int64_t(std::ceil(window.frame.height() * factor - 1e-7))};
    });

    const QPointer<CaptureService> self(this);
    const QPointer<SelectionPanel> weakPanel(panel);
    const std::uint32_t displayID = screen.displayID;
    const Rect frame = screen.frame;
    SelectionView::Callbacks& callbacks = view->callbacks();
    callbacks.regionRestoration = [self, displayID, frame](PixelSize size) -> std::optional<Rect> {
        if (!self || !self->m_regionStore.enabled || !self->m_regionStore.enabled())
            return std::nullopt;
        const auto memory = CaptureRegionMemory::restored(self->m_regionStore.load());
        return memory ? memory->restoredFrame(displayID, frame, size) : std::nullopt;
    };
    callbacks.intentChanged = [self](bool recording) {
        if (self)
            self->changeIntent(recording);
    };
    panel->setContentView(view);
    callbacks.finish = [self, weakPanel, token](const Rect& rect,
                                                const std::optional<SelectionWindow>& window) {
        if (self && weakPanel)
            self->confirmSelection(weakPanel, rect, window, token);
    };
    callbacks.displayActivated = [self, weakPanel] {
        if (!self)
            return;
        for (SelectionPanel* other : self->m_overlays)
            if (other != weakPanel && other->contentView())
                other->contentView()->deactivateDisplay();
    };
    callbacks.switchDisplay = [self, weakPanel](int direction) {
        if (self && weakPanel)
            self->switchDisplay(weakPanel, direction);
    };
    callbacks.cancel = [self, token] {
        if (self && self->m_generation == token)
            self->cancel(Notify::yes);
    };
    m_overlays.push_back(panel);
    if (request.palette)
        installPalette(view, screen);
    view->setFocus();
}

void CaptureService::installPalette(SelectionView* view, const ScreenDisplay& screen) {
    // The bar stands over the overlay that starts active: the display under the pointer, else
    // the first one.
    const Point pointer = m_screenCapture->pointerLocation();
    const std::vector<ScreenDisplay>& screens = m_session->screens;
    const bool pointerShown =
        std::any_of(screens.begin(), screens.end(),
                    [&](const ScreenDisplay& s) { return s.frame.contains(pointer); });
    const bool active = pointerShown ? screen.frame.contains(pointer)
                                     : !screens.empty() && screens.front() == screen;
    view->installPalette(m_session->request.palette, screen.visibleFrame, active);
}

void CaptureService::presentOverlays(SelectionPanel* keyPanel, SelectionView* view,
                                     Performance::Token interval) {
    for (SelectionPanel* panel : m_overlays)
        panel->orderFront();
    keyPanel->makeKeyAndOrderFront();
    view->refreshCursor();
    Performance::event("OverlayPresented");
    Performance::event("SelectionPresented");
    Performance::end("CaptureToSelection", interval);
    view->overlayPresented();
}

void CaptureService::switchDisplay(SelectionPanel* panel, int direction) {
    const auto found = std::find(m_overlays.begin(), m_overlays.end(), panel);
    if (found == m_overlays.end())
        return;
    const int count = int(m_overlays.size());
    const int index = int(found - m_overlays.begin());
    SelectionPanel* target = m_overlays[std::size_t(((index + direction) % count + count) % count)];
    if (SelectionView* view = panel->contentView())
        view->deactivateDisplay();
    target->makeKeyAndOrderFront();
    if (SelectionView* view = target->contentView()) {
        view->activateDisplay();
        view->refreshCursor();
    }
}

void CaptureService::loadDisplay(const DisplayRequest& request, SelectionView* viewPointer,
                                 const QUuid& token) {
    if (token != m_generation || !m_working || !viewPointer->image().isNull())
        return;
    if (m_displayTasks.contains(request.id))
        return;
    viewPointer->beginLoading();
    const QPointer<CaptureService> self(this);
    const QPointer<SelectionView> view(viewPointer);
    const auto load = [](QPointer<CaptureService> self, QPointer<SelectionView> view,
                         DisplayRequest request, QUuid token) -> Task<void> {
        if (!self || !self->isSimplyCurrent(token))
            co_return;
        try {
            const std::function<Task<QImage>()> capture = [self, request] {
                return self->captureDisplay(request);
            };
            QImage image = co_await self->runAcquisition(token, capture);
            if (!self || !self->isSimplyCurrent(token))
                co_return;
            self->m_displayTasks.erase(request.id);
            if (view)
                view->receive(image);
        } catch (...) {
            if (self && self->isSimplyCurrent(token))
                self->failCurrent(std::current_exception(), token);
        }
    };
    m_displayTasks.emplace(request.id, m_tasks.spawn(load(self, view, request, token)));
}

void CaptureService::changeIntent(bool recording) {
    m_selectingClip = recording;
    for (SelectionPanel* panel : m_overlays)
        if (SelectionView* view = panel->contentView())
            view->setClip(recording);
}

void CaptureService::confirmSelection(SelectionPanel* panel, Rect rect,
                                      std::optional<SelectionWindow> window, QUuid token) {
    SelectionView* view = panel->contentView();
    if (m_generation != token || !view || !m_session)
        return;
    const auto screen = screenOf(panel);
    if (!screen)
        return;
    // With a palette its confirmation decides; a refusal leaves the overlays up.
    const QPointer<CaptureService> self(this);
    std::optional<CapturePalette::Configuration> palette;
    if (const QPointer<CapturePaletteController> controller = m_session->request.palette) {
        palette = controller->model().configuration();
        if (!controller->execute())
            return;
        if (!self || m_generation != token || !m_session)
            return;
    }
    const bool clip = palette ? CapturePalette::isRecording(palette->mode) : view->isClip();
    const QImage frozen = clip ? QImage() : view->image();
    m_selectingDisplay = view->mode() == Mode::display;
    m_selectingClip = clip;
    m_selectingScroll =
        m_session->request.forScroll || (palette && palette->mode == CapturePalette::Mode::scroll);
    const int delay = palette ? int(palette->delay) : m_session->request.delaySeconds;

    const PixelSize pixelSize = view->displayPixelSize();
    const std::optional<ClipRecordingDisplaySnapshot> clipSnapshot = view->clipDisplaySnapshot();
    if (view->mode() == Mode::region) {
        m_lastConfirmedRegion =
            CaptureRegionMemory::make(screen->displayID, screen->frame, pixelSize, rect);
        if (m_lastConfirmedRegion && m_regionStore.enabled && m_regionStore.enabled() &&
            m_regionStore.save) {
            const QByteArray data = m_lastConfirmedRegion->encoded();
            if (!data.isEmpty())
                m_regionStore.save(data);
        }
    }
    WindowCaptureOptions options = palette && palette->windowOptions
                                       ? *palette->windowOptions
                                       : m_session->request.windowOptions;
    std::optional<ShareableWindow> picked;
    if (window) {
        if (view->excludesWindowShadow())
            options.includesShadow = false;
        if (const auto found = m_session->windows.find(window->windowID);
            found != m_session->windows.end())
            picked = found->second;
    }
    m_requestedWindowOptions = options;
    const std::vector<DisplaySnapshot> displays = m_session->displays;
    dismiss();

    if (delay >= 1 && !m_selectingClip && !m_selectingScroll) {
        std::optional<WindowIdentity> identity;
        if (window) {
            if (!picked || !picked->owningApplication) {
                finishSession();
                if (onError)
                    onError(CaptureError(DisplayCaptureError::windowUnavailable));
                return;
            }
            identity = WindowIdentity{picked->windowID, picked->owningApplication->processID};
        }
        const SelectedSource source{screen->displayID, screen->frame, rect, identity};
        m_completionTask = m_tasks.spawn(finishSelected(source, QImage(), delay, displays, token));
        return;
    }
    if (window && !picked) {
        finishSession();
        if (onError)
            onError(CaptureError(DisplayCaptureError::windowUnavailable));
        return;
    }
    // A picked window comes back in the window list's orientation.
    const Rect target = picked ? picked->frame : rect;
    m_completionTask = m_tasks.spawn(
        finish(target, picked, *screen, frozen, token, delay, clipSnapshot, pixelSize));
}

void CaptureService::dismiss() {
    for (const auto& [id, task] : m_displayTasks)
        task.cancel();
    m_displayTasks.clear();
    if (m_preflightTask)
        m_preflightTask->cancel();
    // A reset view accepts nothing more; it stays in its panel until the panel's next session
    // replaces it, so that work the view started itself (its loading help) can still end.
    for (SelectionPanel* panel : m_overlays) {
        panel->orderOut();
        if (SelectionView* view = panel->contentView())
            view->reset();
    }
    m_overlays.clear();
    if (m_session)
        m_session->frozenImages.clear();
}

} // namespace vistrel
