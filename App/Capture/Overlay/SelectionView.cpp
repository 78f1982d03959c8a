#include "App/Capture/Overlay/SelectionView.h"

#include "App/Capture/Overlay/SelectionLoupePreference.h"
#include "App/Capture/Overlay/SelectionTargets.h"
#include "App/Capture/Overlay/SelectionViewState.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Selection/SelectionLayerGeometry.h"
#include "VistrelKit/Selection/SelectionLoupeGeometry.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <chrono>
#include <cmath>

namespace vistrel {

using namespace std::chrono_literals;

namespace {

constexpr int fadeMilliseconds = 120;

// The interface font's digits are of one width, so a size badge does not jitter while dragging.
QFont badgeFont(double pointSize) {
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Medium);
    return font;
}

// The painter's fastest source: the frozen image in the backing store's own pixel format.
QImage paintableImage(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32 ||
        image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

SelectionView::SelectionView(const QImage& image, const Rect& displayFrame, double displayScale,
                             std::optional<PixelSize> pixelSize, CaptureMode mode,
                             std::vector<SelectionWindow> windows, double primaryHeight,
                             Environment environment)
    : d(std::make_unique<State>()) {
    const auto setup = Performance::begin("SelectionViewSetup");
    d->environment = environment;
    d->appearance = environment.appearance;
    const SelectionAppearance desktop = SelectionAppearance::desktop();
    if (!d->appearance.increaseContrast)
        d->appearance.increaseContrast = desktop.increaseContrast;
    if (!d->appearance.reduceTransparency)
        d->appearance.reduceTransparency = desktop.reduceTransparency;
    if (environment.clock) {
        d->clock = environment.clock;
    } else {
        d->ownClock = std::make_unique<ContinuousClock>();
        d->clock = d->ownClock.get();
    }
    d->setSelectionCursor =
        environment.setCursor ? environment.setCursor : [this](const SelectionCursor& cursor) {
            // Each change is a request to the display server.
            if (d->shownCursor == cursor)
                return;
            d->shownCursor = cursor;
            setCursor(cursor.native());
        };
    d->frameGate.isReady = !image.isNull();
    if (pixelSize)
        d->displayPixelSize = *pixelSize;
    else if (!image.isNull())
        d->displayPixelSize = {image.width(), image.height()};
    else
        d->displayPixelSize = {static_cast<std::int64_t>(displayFrame.width() * displayScale),
                               static_cast<std::int64_t>(displayFrame.height() * displayScale)};
    d->image = image;
    d->paintImage = paintableImage(image);
    d->displayFrame = displayFrame;
    d->displayScale = displayScale;
    d->mode = mode;
    d->windowsReady = !image.isNull() || !windows.empty();
    d->windows = std::move(windows);
    d->primaryHeight = primaryHeight;

    resize(static_cast<int>(displayFrame.width()), static_cast<int>(displayFrame.height()));
    setObjectName(QStringLiteral("capture.selection"));
    setAccessibleName(L10n::captureSelection());
    setAccessibleDescription(L10n::captureSelectionHelp());
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The view paints every pixel itself; nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    d->sizeBadge = new SelectionBadgeView(d->appearance, this);
    d->sizeBadge->setObjectName(QStringLiteral("capture.sizeBadge"));
    d->helpBadge = new SelectionBadgeView(d->appearance, this);
    d->helpBadge->setObjectName(QStringLiteral("capture.helpBadge"));
    d->hoverLabel = new SelectionHoverLabel(
        this, *d->clock, d->appearance,
        {.controls = [this] { return hoverControls(); },
         .visibleArea = [this] { return d->hoverVisibleArea.value_or(QRectF(rect())); },
         .mayAnimate = [this] { return mayAnimate(); },
         .scale = displayScale});
    d->loupe = new SelectionLoupeView(this);
    d->loupe->setObjectName(QStringLiteral("capture.loupe"));

    // The contrast wishes change strokes, badges and the hover label at once.
    Chrome::observeAccessibilityChanges(this, [this] {
        updateLayers();
        d->hoverLabel->refreshAppearance();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && window()->isVisible())
                    refreshCursor();
            });

    updateAccessibilityValue();
    updateLayers();
    Performance::end("SelectionViewSetup", setup);
}

SelectionView::~SelectionView() = default;

SelectionView::Callbacks& SelectionView::callbacks() {
    return d->callbacks;
}

// MARK: Lifecycle

void SelectionView::overlayPresented() {
    refreshCursor();
    d->wantsImage = true;
    if (d->image.isNull()) {
        if (!d->overlayTimer)
            d->overlayTimer = Performance::begin("OverlayToFrame");
        beginLoading();
    }
}

void SelectionView::activateDisplay() {
    const bool wasActive = d->active;
    d->active = true;
    if (!wasActive) {
        restoreRememberedRegion();
        ensurePaletteRegion();
        updateToolbar();
        updateLayers();
    }
    if (!d->frameGate.isCancelled)
        d->setSelectionCursor(cursor(localMouseLocation()));
    d->wantsImage = true;
    QWidget* panel = window();
    if (panel == this || !panel->isActiveWindow()) {
        if (d->callbacks.displayActivated)
            d->callbacks.displayActivated();
        if (panel != this) {
            panel->raise();
            panel->activateWindow();
            grabKeyboard();
        }
    }
    if (!d->pointerSelection)
        setChromeVisible(true);
    setFocus(Qt::OtherFocusReason);
    if (panel->isVisible())
        overlayPresented();
    if (d->image.isNull() && d->callbacks.requestImage)
        d->callbacks.requestImage();
}

void SelectionView::deactivateDisplay() {
    d->hoverLabel->hide(false);
    d->loupePoint.reset();
    d->active = false;
    if (d->paletteBar)
        d->paletteBar->closeOptions();
    d->gesture.cancel();
    setSelection(std::nullopt);
    d->hovered.reset();
    d->pointerSelection = false;
    d->pendingPoint.reset();
    d->frameGate.clearFinish();
    d->pendingFinishTarget.reset();
    d->helpExpanded = false;
    d->pendingWindowDirections.clear();
    if (d->loadingTask)
        d->loadingTask->cancel();
    d->loadingTask.reset();
    d->loadingHelp = false;
    if (d->image.isNull())
        d->loading = false;
    endOverlayTimer();
    updateAccessibilityValue();
    setChromeVisible(false);
    updateLayers();
}

void SelectionView::beginLoading() {
    if (d->loading || d->frameGate.isCancelled || !d->image.isNull())
        return;
    d->loading = true;
    updateToolbar();
    updateAccessibilityValue();
    d->loadingTask = d->tasks.spawn(showLoadingHelp());
}

Task<void> SelectionView::showLoadingHelp() {
    const QPointer<SelectionView> self(this);
    co_await d->clock->sleep(300ms);
    if (!self || d->frameGate.isCancelled || !d->image.isNull())
        co_return;
    d->loadingHelp = true;
    prepareChrome();
    updateLayers();
}

void SelectionView::receive(const QImage& image) {
    if (d->frameGate.isCancelled || !d->image.isNull() ||
        image.width() != d->displayPixelSize.width || image.height() != d->displayPixelSize.height)
        return;
    const bool confirmationWaited = d->frameGate.receive();
    d->image = image;
    d->paintImage = paintableImage(image);
    d->loading = false;
    d->loadingHelp = false;
    if (d->loadingTask)
        d->loadingTask->cancel();
    d->loadingTask.reset();
    // The frozen image replaces whatever was shown: all of it is new.
    update();
    endOverlayTimer();
    if (!d->userSelection)
        restoreRememberedRegion();
    else
        setSelection(constrainedSelection(d->selection));
    if (!d->pointerSelection && !confirmationWaited)
        prepareChrome();
    updateToolbar();
    updateAccessibilityValue();
    setChromeVisible(d->chromeVisible);
    updateLayers();
    if (d->mode == CaptureMode::window && !d->pendingFinishTarget &&
        !d->windowSelectionFromKeyboard)
        updateWindowHover(d->pendingPoint.value_or(globalPoint(localMouseLocation())));
    if (confirmationWaited)
        completeSelection();
}

void SelectionView::receiveWindows(std::vector<SelectionWindow> windows) {
    d->windows = std::move(windows);
    d->windowsReady = true;
    if (d->mode == CaptureMode::window) {
        if (!d->pendingWindowDirections.empty()) {
            const std::vector<int> directions = std::exchange(d->pendingWindowDirections, {});
            d->hovered.reset();
            for (const int direction : directions)
                cycleWindow(direction);
        } else {
            updateWindowHover(d->pendingPoint.value_or(globalPoint(localMouseLocation())));
        }
    }
    if (d->pendingPoint)
        completeSelection();
}

void SelectionView::prepareChrome() {
    // The palette's bar stands in for the toolbar.
    if (hasPalette()) {
        updateToolbar();
        return;
    }
    if (d->toolbarPrepared || d->frameGate.isCancelled)
        return;
    const auto interval = Performance::begin("CaptureSelectionChrome");
    d->toolbarPrepared = true;
    d->toolbar = new CaptureToolbar(this);
    d->toolbar->stackUnder(d->hoverLabel->badge());
    d->toolbar->setMouseTracking(true);
    d->toolbar->installEventFilter(this);
    for (QWidget* child : d->toolbar->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    for (CaptureToolbarButton* button : d->toolbar->modeButtons())
        connect(button, &QAbstractButton::clicked, this,
                [this, tag = button->tag()] { changeMode(tag); });
    connect(d->toolbar->helpButton(), &QAbstractButton::clicked, this, [this] { toggleHelp(); });
    connect(d->toolbar->closeButton(), &QAbstractButton::clicked, this,
            [this] { cancelSelection(); });
    updateToolbar();
    updateAccessibilityValue();
    d->toolbar->setAlpha(!d->image.isNull() && d->chromeVisible ? 1 : 0);
    refreshCursorGeometry();
    updateLayers();
    Performance::end("CaptureSelectionChrome", interval);
}

void SelectionView::reset() {
    d->hoverLabel->hide(false);
    d->frameGate.cancel();
    d->pendingFinishTarget.reset();
    if (d->loadingTask)
        d->loadingTask->cancel();
    d->loadingTask.reset();
    endOverlayTimer();
    d->image = {};
    d->paintImage = {};
    d->gesture.cancel();
    d->selection.reset();
    d->hovered.reset();
    d->windows.clear();
    d->windowOutputSizes.clear();
    d->pendingPoint.reset();
    d->presetPointer.reset();
    d->pendingWindowDirections.clear();
    d->pointerSelection = false;
    d->loadingHelp = false;
    d->helpExpanded = false;
    d->chromeVisible = false;
    if (d->toolbar)
        d->toolbar->setAlpha(0);
    d->callbacks = {};
    update();
    updateLayers();
}

void SelectionView::refreshCursor() {
    if (d->frameGate.isCancelled)
        return;
    d->setSelectionCursor(cursor(localMouseLocation()));
}

void SelectionView::endOverlayTimer() {
    if (d->overlayTimer)
        Performance::end("OverlayToFrame", *d->overlayTimer);
    d->overlayTimer.reset();
}

// MARK: Configuration

CaptureMode SelectionView::mode() const {
    return d->mode;
}

void SelectionView::setMode(CaptureMode mode) {
    d->mode = mode;
    updateLayers();
}

bool SelectionView::clipsAllowed() const {
    return d->clipsAllowed;
}
void SelectionView::setClipsAllowed(bool allowed) {
    d->clipsAllowed = allowed;
}
bool SelectionView::isRegionOnly() const {
    return d->regionOnly;
}
void SelectionView::setRegionOnly(bool regionOnly) {
    d->regionOnly = regionOnly;
}
bool SelectionView::isClip() const {
    return d->isClip;
}

void SelectionView::setClip(bool clip) {
    d->isClip = clip;
    d->gesture.cancel();
    setSelection(std::nullopt);
    d->hovered.reset();
    d->pendingPoint.reset();
    d->frameGate.pendingFinish = false;
    d->pendingFinishTarget.reset();
    updateToolbar();
    setChromeVisible(true);
    updateLayers();
}

const std::optional<SelectionRegionPreset>& SelectionView::regionPreset() const {
    return d->regionPreset;
}

void SelectionView::setRegionPreset(std::optional<SelectionRegionPreset> preset) {
    d->regionPreset = std::move(preset);
}

void SelectionView::setWindowOutputSize(std::function<PixelSize(const SelectionWindow&)> size) {
    d->windowOutputSize = std::move(size);
    d->windowOutputSizes.clear();
}

void SelectionView::setLoupeEnabledOverride(std::optional<bool> enabled) {
    d->loupeEnabledOverride = enabled;
    updateLoupe();
}

// MARK: Toolbar and chrome

QList<SelectionHoverLabel::Control> SelectionView::hoverControls() const {
    if (d->paletteBar) {
        QList<SelectionHoverLabel::Control> controls;
        if (d->active)
            for (const CapturePaletteBar::HoverControl& control : d->paletteBar->hoverControls())
                controls.append({control.control, control.label, control.keyHint});
        return controls;
    }
    if (!d->toolbarPrepared || !d->chromeVisible || !d->toolbar || d->toolbar->alpha() <= 0)
        return {};
    QList<SelectionHoverLabel::Control> controls;
    const QString titles[] = {L10n::paletteRegion(), L10n::paletteWindow(), L10n::paletteScreen(),
                              L10n::clipTitle()};
    for (CaptureToolbarButton* button : d->toolbar->modeButtons()) {
        if (button->isHidden())
            continue;
        std::optional<QString> hint;
        if (button->tag() == 1)
            hint = L10n::overlayKeySpace();
        else if (button->tag() == 2)
            hint = L10n::overlayKeyDisplay();
        controls.append({button, titles[button->tag()], hint});
    }
    controls.append({d->toolbar->helpButton(), L10n::captureSelectionHelp(), std::nullopt});
    controls.append({d->toolbar->closeButton(), L10n::cancel(), L10n::overlayKeyEscape()});
    return controls;
}

void SelectionView::updateToolbar() {
    if (d->paletteBar) {
        layOutPaletteBar();
        return;
    }
    if (!d->toolbar) {
        refreshCursorGeometry();
        return;
    }
    const double width = d->toolbar->layOut({.clipsAllowed = d->clipsAllowed,
                                             .regionOnly = d->regionOnly,
                                             .isClip = d->isClip,
                                             .mode = d->mode,
                                             .helpExpanded = d->helpExpanded,
                                             .helpText = selectionHelp()});
    // 32 points below the top of the display, centred.
    d->toolbar->setGeometry(QRectF(this->width() / 2.0 - width / 2, 32, width, 44).toRect());
    refreshCursorGeometry();
}

void SelectionView::setChromeVisible(bool visible) {
    if (hasPalette()) {
        d->chromeVisible = d->active;
        updateToolbar();
        updateLayers();
        return;
    }
    d->chromeVisible = visible;
    updateLayers();
    if (!d->chromePresented || !d->toolbarPrepared)
        return;
    const double target = visible && !d->image.isNull() ? 1 : 0;
    if (d->toolbar->alpha() != target) {
        d->toolbar->animateAlpha(target, mayAnimate() ? fadeMilliseconds : 0);
        refreshCursorGeometry();
    }
}

void SelectionView::changeMode(int tag) {
    if ((d->regionOnly && tag != 0) || (tag == 3 && !d->clipsAllowed))
        return;
    const bool recording = tag == 3;
    if (recording != d->isClip) {
        setClip(recording);
        if (d->callbacks.intentChanged)
            d->callbacks.intentChanged(recording);
    }
    d->mode = tag == 1   ? CaptureMode::window
              : tag == 2 ? CaptureMode::display
                         : CaptureMode::region;
    updateToolbar();
    d->gesture.cancel();
    d->spaceHeld = false;
    setSelection(std::nullopt);
    d->hovered.reset();
    d->pointerSelection = false;
    d->pendingPoint.reset();
    d->frameGate.pendingFinish = false;
    d->pendingFinishTarget.reset();
    d->helpExpanded = false;
    updateToolbar();
    setChromeVisible(true);
    setFocus(Qt::OtherFocusReason);
    updateLayers();
}

void SelectionView::toggleHelp() {
    d->helpExpanded = !d->helpExpanded;
    updateToolbar();
    updateLayers();
    setFocus(Qt::OtherFocusReason);
}

void SelectionView::refreshCursorGeometry() {
    if (d->frameGate.isCancelled)
        return;
    std::optional<QRect> toolbar;
    if (!hasPalette() && d->toolbarPrepared && d->chromeVisible && d->toolbar &&
        d->toolbar->alpha() > 0)
        toolbar = d->toolbar->geometry();
    std::optional<QRect> bar;
    if (d->paletteBar && !d->paletteBar->isHidden())
        bar = d->paletteBar->geometry();
    const State::CursorState state{.palette = hasPalette(),
                                   .region = d->mode == CaptureMode::region,
                                   .active = d->active,
                                   .selection = d->selection,
                                   .bar = bar,
                                   .toolbar = toolbar,
                                   .handle = d->editingHandle,
                                   .moving = d->editingStart && !d->editingHandle,
                                   .drawing = d->pointerSelection && d->gesture.isDragging(),
                                   .drawCompleted = d->outsideDrawCompleted};
    if (d->cursorState == state)
        return;
    d->cursorState = state;
    // The last pointer position the view saw: asking the server is a round trip per step.
    if (isVisible())
        d->setSelectionCursor(cursor(d->loupePoint.value_or(localMouseLocation())));
}

SelectionCursor SelectionView::cursor(Point point) const {
    if (paletteBarContains(point))
        return SelectionCursor::arrow();
    if (!hasPalette())
        return toolbarContains(point) ? SelectionCursor::arrow() : SelectionCursor::crosshair();
    if (!d->active || d->mode != CaptureMode::region)
        return SelectionCursor::arrow();
    if (d->editingStart)
        return d->editingHandle ? SelectionCursor::resize(*d->editingHandle)
                                : SelectionCursor::closedHand();
    if (d->pointerSelection && d->gesture.isDragging())
        return SelectionCursor::crosshair();
    if (d->outsideDrawCompleted || !d->selection)
        return SelectionCursor::arrow();
    if (const std::optional<int> handle = SelectionTargets::resizeHandle(point, *d->selection))
        return SelectionCursor::resize(*handle);
    return d->selection->contains(point) ? SelectionCursor::openHand() : SelectionCursor::arrow();
}

void SelectionView::previewWindowHoverLabel(const Rect& visibleFrame) {
    if (!ChromeEnvironment::shared().isInterfaceProhibited())
        qFatal("previewWindowHoverLabel is for the hidden self-checks only");
    d->hoverVisibleArea = widgetRect(Rect(visibleFrame.minX() - d->displayFrame.minX(),
                                          visibleFrame.minY() - d->displayFrame.minY(),
                                          visibleFrame.width(), visibleFrame.height()));
    const QList<SelectionHoverLabel::Control> controls = hoverControls();
    if (controls.size() > 1)
        d->hoverLabel->show(controls[1].control, false);
}

void SelectionView::updateHover(QPointF widgetPoint) {
    if (d->pointerSelection || d->frameGate.isCancelled) {
        d->hoverLabel->hide(false);
        return;
    }
    d->hoverLabel->update(widgetPoint);
}

bool SelectionView::mayAnimate() const {
    return Chrome::shouldAnimate(this);
}

// MARK: Drawing

QString SelectionView::selectionHelp() const {
    if (!d->image.isNull()) {
        if (d->regionOnly)
            return L10n::scrollCaptureSelectionHint();
        if (d->isClip)
            return L10n::clipSelectionHint();
        switch (d->mode) {
        case CaptureMode::region:
            return L10n::captureAreaHint();
        case CaptureMode::window:
            return L10n::captureWindowHint();
        case CaptureMode::display:
            return L10n::captureDisplayHint();
        }
    }
    return d->loading ? L10n::captureLoadingHint() : L10n::captureSwitchHint();
}

void SelectionView::updateLayers() {
    updateLoupe();
    const bool increaseContrast = d->appearance.increaseContrast();
    const bool withPalette = hasPalette();
    SelectionLayers layers;
    std::optional<Rect> drawn;
    if (withPalette && d->active && d->mode == CaptureMode::display) {
        // The whole display is the target: an outline just inside its edge, nothing dimmed.
        layers.border =
            SelectionLayers::Stroke{bounds().insetBy(3, 3), increaseContrast ? 3.0 : 2.0,
                                    QColor::fromRgbF(1, 1, 1, increaseContrast ? 1.0f : 0.8f)};
    } else if (!withPalette || d->active) {
        if (const std::optional<Rect> dimmed = dimmedSelection())
            layers.dimmedSelection = *dimmed;
        drawn = visibleSelection();
        if (drawn && drawn->intersection(bounds()).isNull())
            drawn.reset();
    }
    if (drawn) {
        const double hairline = 1 / d->displayScale;
        if (d->mode == CaptureMode::window) {
            const QColor accent = palette().color(QPalette::Highlight);
            QColor fill = accent, border = accent;
            fill.setAlphaF(increaseContrast ? 0.34f : 0.22f);
            border.setAlphaF(increaseContrast ? 1.0f : 0.6f);
            layers.windowHover =
                SelectionLayers::WindowHover{*drawn, fill, border, increaseContrast ? 2.0 : 1.0};
        } else {
            layers.underlay =
                SelectionLayers::Stroke{SelectionLayerGeometry::underlay(*drawn, d->displayScale),
                                        hairline, QColor::fromRgbF(0, 0, 0, 0.45f)};
            layers.border = SelectionLayers::Stroke{
                SelectionLayerGeometry::border(*drawn, d->displayScale),
                withPalette && increaseContrast ? 2.0 : hairline,
                QColor::fromRgbF(1, 1, 1,
                                 withPalette && d->mode == CaptureMode::region ? 1.0f : 0.82f)};
            if (withPalette)
                layers.handles = SelectionLayers::Handles{
                    *drawn, hairline, QColor::fromRgbF(0, 0, 0, increaseContrast ? 1.0f : 0.35f)};
            else
                layers.corners =
                    SelectionLayers::Stroke{*drawn, std::max(1.0, hairline), QColor(Qt::white)};
        }
    }
    if (layers != d->layers) {
        update(SelectionLayers::changedRegion(d->layers, layers, width(), height()));
        d->layers = layers;
    }

    if (drawn)
        updateBadges();
    else
        d->sizeBadge->hide();
    updateHelpBadge();
}

void SelectionView::updateBadges() {
    const std::optional<PixelSize> size = selectedPixelSize(*d->selection);
    if (!size) {
        d->sizeBadge->hide();
        return;
    }
    const QString text = QStringLiteral("%1 \u00D7 %2 px").arg(size->width).arg(size->height);
    const QList<SelectionBadgeView::Run> runs{
        {text, badgeFont(11), QColor::fromRgbF(1, 1, 1, 0.92f)}};
    const QSizeF measured = SelectionBadgeView::measure(runs);
    const Rect badge = SelectionLayerGeometry::badge(*d->selection, bounds(), measured.width());
    d->sizeBadge->apply(
        {runs,
         QRectF(9, badge.height() / 2 - measured.height() / 2, measured.width(), measured.height()),
         d->displayScale, true},
        widgetRect(badge));
}

void SelectionView::updateHelpBadge() {
    const bool shown = (d->helpExpanded && d->chromeVisible && !d->image.isNull()) ||
                       (d->image.isNull() && d->loadingHelp);
    if (!shown) {
        d->helpBadge->hide();
        return;
    }
    const SelectionBadgeView::Run run{selectionHelp(), badgeFont(11),
                                      QColor::fromRgbF(1, 1, 1, 0.85f)};
    const double maximum = std::min(width() - 48.0, 480.0);
    const QRectF measured = QFontMetricsF(run.font).boundingRect(
        QRectF(0, 0, maximum - 24, 100), Qt::AlignHCenter | Qt::TextWordWrap, run.text);
    const double w = std::min(std::ceil(measured.width()) + 24, maximum);
    const double h = std::ceil(measured.height()) + 14;
    // Its top edge 6 points below the toolbar's bottom (the toolbar spans 32 to 76 from the top).
    const double toolbarBottom = d->toolbar ? d->toolbar->geometry().bottom() + 1 : 76;
    const QRectF frame(width() / 2.0 - w / 2, toolbarBottom + 6, w, h);
    d->helpBadge->apply(
        {{run}, QRectF(0, 0, w, h).adjusted(12, 7, -12, -7), d->displayScale, false}, frame);
}

bool SelectionView::loupeEnabled() const {
    if (d->loupeEnabledOverride)
        return *d->loupeEnabledOverride;
    return d->environment.defaults ? SelectionLoupePreference::isEnabled(*d->environment.defaults)
                                   : true;
}

void SelectionView::updateLoupe() {
    const Point point = d->loupePoint.value_or(localMouseLocation());
    // The palette bar and the toolbar are the overlay's own controls: no loupe over them.
    const bool overChrome = toolbarContains(point) || paletteBarContains(point);
    const bool movingRegion = d->spaceHeld || (d->editingStart && !d->editingHandle);
    const bool shown = !d->image.isNull() && bounds().contains(point) &&
                       !d->frameGate.isCancelled && !overChrome &&
                       SelectionLoupeGeometry::isVisible({.enabled = loupeEnabled(),
                                                          .region = d->mode == CaptureMode::region,
                                                          .recording = d->isClip,
                                                          .moving = movingRegion,
                                                          .active = d->active});
    if (!shown) {
        d->loupe->hide();
        return;
    }
    Rect visible = bounds();
    if (d->paletteVisibleFrame) {
        visible = d->paletteVisibleFrame->intersection(bounds());
    } else if (const QScreen* screen = this->screen()) {
        // The screen's available area, in this view's space.
        const QRect available = screen->availableGeometry();
        const QRect full = screen->geometry();
        visible = Rect(available.left() - full.left(), full.bottom() - available.bottom(),
                       available.width(), available.height())
                      .intersection(bounds());
    }
    std::optional<PixelSize> size;
    if (d->pointerSelection && d->selection)
        size = selectedPixelSize(*d->selection);
    d->loupe->update(d->image,
                     {.point = point,
                      .displayBounds = bounds(),
                      .visible = visible.isNull() ? bounds() : visible,
                      .scale = d->displayScale,
                      .viewHeight = static_cast<double>(height())},
                     size);
}

void SelectionView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (d->paintImage.isNull())
        painter.fillRect(event->rect(), QColor::fromRgbF(0, 0, 0, 0.004f));
    d->layers.paint(painter, d->paintImage, event->region(), width(), height());
}

void SelectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolbar();
    updateLayers();
}

void SelectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!d->chromePresented) {
        d->chromePresented = true;
        setChromeVisible(true);
    }
}

// MARK: Accessors and coordinates

const QImage& SelectionView::image() const {
    return d->image;
}
const Rect& SelectionView::displayFrame() const {
    return d->displayFrame;
}
double SelectionView::displayScale() const {
    return d->displayScale;
}
PixelSize SelectionView::displayPixelSize() const {
    return d->displayPixelSize;
}
std::optional<Rect> SelectionView::selection() const {
    return d->selection;
}
std::optional<SelectionWindow> SelectionView::hoveredWindow() const {
    return d->hovered;
}
bool SelectionView::excludesWindowShadow() const {
    return d->excludesWindowShadow;
}
bool SelectionView::isActiveDisplay() const {
    return d->active;
}
const std::optional<ClipRecordingDisplaySnapshot>& SelectionView::clipDisplaySnapshot() const {
    return d->clipDisplaySnapshot;
}
void SelectionView::setClipDisplaySnapshot(std::optional<ClipRecordingDisplaySnapshot> snapshot) {
    d->clipDisplaySnapshot = std::move(snapshot);
}
bool SelectionView::wantsImage() const {
    return d->wantsImage;
}
bool SelectionView::isCancelled() const {
    return d->frameGate.isCancelled;
}
const QString& SelectionView::accessibilityValue() const {
    return d->accessibilityValue;
}

void SelectionView::setSelection(std::optional<Rect> selection) {
    if (selection == d->selection)
        return;
    d->selection = selection;
    refreshCursorGeometry();
}

Point SelectionView::modelPoint(QPointF widgetPoint) const {
    return {widgetPoint.x(), height() - widgetPoint.y()};
}

QRectF SelectionView::widgetRect(const Rect& rect) const {
    return QRectF(rect.minX(), height() - rect.maxY(), rect.width(), rect.height());
}

Point SelectionView::localMouseLocation() const {
    return modelPoint(QPointF(mapFromGlobal(QCursor::pos())));
}

Point SelectionView::globalPoint(Point local) const {
    return {local.x + d->displayFrame.minX(), local.y + d->displayFrame.minY()};
}

Rect SelectionView::bounds() const {
    return Rect(0, 0, width(), height());
}

double SelectionView::devicePixel() const {
    return 1 / d->displayScale;
}

} // namespace vistrel
