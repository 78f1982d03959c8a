// SelectionView with the capture palette: the bar over the active display, the palette's mode and
// preset, and the region that stays editable until the palette confirms it.

#include "App/Capture/Overlay/SelectionTargets.h"
#include "App/Capture/Overlay/SelectionViewState.h"

#include "VistrelKit/Localisation/L10n.h"

#include <cmath>

namespace vistrel {

namespace {

CaptureMode viewMode(CapturePalette::Mode mode) {
    switch (mode) {
    case CapturePalette::Mode::allDisplays:
    case CapturePalette::Mode::recordDisplay:
        return CaptureMode::display;
    case CapturePalette::Mode::window:
        return CaptureMode::window;
    case CapturePalette::Mode::region:
    case CapturePalette::Mode::recordRegion:
    case CapturePalette::Mode::scroll:
        return CaptureMode::region;
    }
    return CaptureMode::region;
}

bool sameShape(const std::optional<SelectionRegionPreset>& a,
               const std::optional<SelectionRegionPreset>& b) {
    return a.has_value() == b.has_value() && (!a || a->sameShape(*b));
}

} // namespace

void SelectionView::installPalette(CapturePaletteController* palette, const Rect& visibleFrame,
                                   bool active) {
    d->active = active;
    setAccessibleDescription(L10n::paletteSelectionHelp());
    d->palette = palette;
    d->paletteVisibleFrame = Rect(visibleFrame.minX() - d->displayFrame.minX(),
                                  visibleFrame.minY() - d->displayFrame.minY(),
                                  visibleFrame.width(), visibleFrame.height());
    const QPointer<SelectionView> self(this);
    d->paletteBar = palette->makeBar(
        [self] {
            if (self)
                self->completeSelection();
        },
        this);
    d->paletteBar->stackUnder(d->hoverLabel->badge());
    d->paletteBar->chromeChanged = [self] {
        if (!self)
            return;
        self->d->hoverLabel->hide(false);
        self->refreshCursorGeometry();
    };
    // The view still follows the pointer over the bar: its loupe hides and its cursor is the
    // arrow there.
    d->paletteBar->setMouseTracking(true);
    d->paletteBar->installEventFilter(this);
    for (QWidget* child : d->paletteBar->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    applyPaletteConfiguration();
}

bool SelectionView::hasPalette() const {
    return d->paletteBar != nullptr;
}

void SelectionView::applyPaletteConfiguration() {
    if (!d->palette)
        return;
    const CapturePalette::Configuration configuration = d->palette->model().configuration();
    if (d->paletteMode != configuration.mode) {
        d->hoverLabel->hide(false);
        d->outsideDrawCompleted = false;
        d->gesture.cancel();
        d->userSelection = false;
        d->pointerSelection = false;
        setSelection(std::nullopt);
        d->hovered.reset();
        d->editingStart.reset();
        d->editingRect.reset();
        d->editingHandle.reset();
        d->pendingPoint.reset();
        d->frameGate.clearFinish();
        d->pendingFinishTarget.reset();
        d->paletteMode = configuration.mode;
    }
    d->mode = viewMode(configuration.mode);
    if (CapturePalette::isRecording(configuration.mode) != d->isClip)
        setClip(CapturePalette::isRecording(configuration.mode));
    updateToolbar();

    // The previous region is no shape of its own.
    const auto& preset = configuration.regionPreset;
    std::optional<SelectionRegionPreset> next =
        preset && preset->kind != CaptureRegionPreset::Kind::previous
            ? SelectionRegionPreset::from(preset)
            : std::nullopt;
    if (!sameShape(next, d->regionPreset)) {
        setSelection(std::nullopt);
        d->userSelection = false;
        d->frameGate.clearFinish();
        d->pendingFinishTarget.reset();
    }
    d->regionPreset = std::move(next);

    restoreRememberedRegion();
    ensurePaletteRegion();
    if (d->mode == CaptureMode::window)
        updateWindowHover(globalPoint(localMouseLocation()));
    updateToolbar();
    updateLayers();
}

void SelectionView::ensurePaletteRegion() {
    if (!hasPalette() || d->mode != CaptureMode::region || d->selection)
        return;
    setSelection(constrainedSelection(SelectionTargets::centred(bounds(), 640, 400)));
}

void SelectionView::updateEditableRegion(Point point) {
    if (!d->editingStart || !d->editingRect)
        return;
    setSelection(constrainedSelection(SelectionTargets::editedRegion(
        *d->editingRect, d->editingHandle, point.x - d->editingStart->x,
        point.y - d->editingStart->y, bounds())));
}

void SelectionView::layOutPaletteBar() {
    CapturePaletteBar* bar = d->paletteBar;
    // Centred, 28 points above the bottom of the visible frame (y upward here, downward in Qt).
    const Rect reference = d->paletteVisibleFrame.value_or(bounds());
    const double bottom = reference.minY() + 28;
    bar->move(int(std::lround(reference.midX() - bar->width() / 2.0)),
              int(std::lround(height() - bottom - bar->height())));
    bar->setVisible(d->active);
    // The entry plays once, when the bar is first on screen.
    if (bar->isVisible())
        bar->enter();
    refreshCursorGeometry();
}

bool SelectionView::paletteBarContains(Point point) const {
    if (!d->paletteBar || d->paletteBar->isHidden())
        return false;
    const QPointF widget = widgetRect(Rect(point, {0, 0})).topLeft();
    return QRectF(d->paletteBar->geometry()).contains(widget) ||
           d->paletteBar->optionsContain(widget, this);
}

bool SelectionView::toolbarContains(Point point) const {
    return !hasPalette() && d->toolbarPrepared && d->chromeVisible && d->toolbar &&
           d->toolbar->alpha() > 0 &&
           QRectF(d->toolbar->geometry()).contains(widgetRect(Rect(point, {0, 0})).topLeft());
}

} // namespace vistrel
