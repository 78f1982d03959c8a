// SelectionView's targets: window picking, the initial region, the preset constraint, the
// confirmation and cancellation, and what is drawn and announced of the selection.

#include "App/Capture/Overlay/SelectionTargets.h"
#include "App/Capture/Overlay/SelectionViewState.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>

namespace vistrel {

Rect SelectionView::viewFrame(const SelectionWindow& window) const {
    const Rect global = SelectionTargets::globalFrame(window, d->primaryHeight);
    return Rect(global.minX() - d->displayFrame.minX(), global.minY() - d->displayFrame.minY(),
                global.width(), global.height());
}

void SelectionView::updateWindowHover(Point global) {
    d->windowSelectionFromKeyboard = false;
    const std::optional<std::size_t> index =
        SelectionTargets::windowAt(d->windows, global, d->primaryHeight);
    if (index) {
        d->hovered = d->windows[*index];
        setSelection(viewFrame(*d->hovered));
    } else {
        d->hovered.reset();
        setSelection(std::nullopt);
    }
    updateLayers();
}

void SelectionView::cycleWindow(int direction) {
    d->mode = CaptureMode::window;
    updateToolbar();
    d->windowSelectionFromKeyboard = true;
    if (!d->windowsReady) {
        d->pendingWindowDirections.push_back(direction);
        return;
    }
    const std::optional<std::uint32_t> hoveredID =
        d->hovered ? std::optional(d->hovered->windowID) : std::nullopt;
    const std::optional<std::size_t> index = SelectionTargets::cycledWindow(
        d->windows, hoveredID, direction, d->displayFrame, d->primaryHeight);
    if (!index) {
        QApplication::beep();
        return;
    }
    d->hovered = d->windows[*index];
    setSelection(viewFrame(*d->hovered));
    d->accessibilityValue = d->hovered->title.isEmpty() ? L10n::untitledWindow()
                                                        : L10n::selectedWindow(d->hovered->title);
    updateLayers();
}

void SelectionView::restoreRememberedRegion() {
    if (d->mode != CaptureMode::region || d->userSelection)
        return;
    if (d->regionPreset && !d->selection) {
        const Rect around = d->regionPreset->kind == SelectionRegionPreset::Kind::ratio
                                ? SelectionTargets::centred(bounds(), 400, 300)
                                : Rect(Point{bounds().midX(), bounds().midY()}, {0, 0});
        if (d->regionPreset->kind != SelectionRegionPreset::Kind::previous &&
            d->regionPreset->selection)
            setSelection(d->regionPreset->selection(around, bounds(), d->displayPixelSize));
        updateAccessibilityValue();
        updateLayers();
        return;
    }
    if (d->pointerSelection || d->selection || !d->callbacks.regionRestoration)
        return;
    const std::optional<Rect> remembered = d->callbacks.regionRestoration(d->displayPixelSize);
    if (!remembered)
        return;
    const Rect local(remembered->minX() - d->displayFrame.minX(),
                     remembered->minY() - d->displayFrame.minY(), remembered->width(),
                     remembered->height());
    // A region that would stick out of this display is not this display's.
    if (local.width() <= 0 || local.height() <= 0 || local.minX() < 0 || local.minY() < 0 ||
        local.maxX() > bounds().maxX() || local.maxY() > bounds().maxY())
        return;
    setSelection(local);
    updateAccessibilityValue();
    updateLayers();
}

std::optional<Rect> SelectionView::constrainedSelection(std::optional<Rect> rect) const {
    if (!rect || d->mode != CaptureMode::region || !d->regionPreset || !d->regionPreset->selection)
        return rect;
    Rect around = *rect;
    if (!hasPalette() && d->regionPreset->kind == SelectionRegionPreset::Kind::fixedPixels &&
        d->presetPointer)
        around = Rect(*d->presetPointer, {0, 0});
    return d->regionPreset->selection(around, bounds(), d->displayPixelSize);
}

void SelectionView::completeSelection() {
    if (d->frameGate.isCancelled || d->paletteCommitted)
        return;
    if (d->mode == CaptureMode::window && !d->windowsReady) {
        if (!d->pendingPoint)
            d->pendingPoint = globalPoint(localMouseLocation());
        return;
    }
    std::optional<State::FinishTarget> target = d->pendingFinishTarget;
    if (!target) {
        switch (d->mode) {
        case CaptureMode::display:
            target = State::FinishTarget{d->displayFrame, std::nullopt};
            break;
        case CaptureMode::window:
            if (!d->hovered)
                return;
            // The frame as the window list reports it: the service finds its window by it.
            target = State::FinishTarget{d->hovered->frame, d->hovered};
            d->pendingPoint.reset();
            break;
        case CaptureMode::region:
            if (d->selection && d->selection->width() >= devicePixel() &&
                d->selection->height() >= devicePixel())
                target = State::FinishTarget{
                    Rect(globalPoint(d->selection->origin), d->selection->size), std::nullopt};
            break;
        }
    }
    if (!target) {
        // Less than one device pixel each way: back to the idle overlay.
        d->gesture.cancel();
        setSelection(std::nullopt);
        prepareChrome();
        updateAccessibilityValue();
        updateLayers();
        return;
    }
    if (!d->isClip) {
        if (hasPalette())
            d->pendingFinishTarget = target;
        if (!d->frameGate.requestFinish())
            return;
    }
    d->pendingFinishTarget.reset();
    if (hasPalette())
        d->paletteCommitted = true;
    if (d->callbacks.finish)
        d->callbacks.finish(target->rect, target->window);
}

void SelectionView::cancelSelection() {
    d->frameGate.cancel();
    d->pendingFinishTarget.reset();
    if (d->loadingTask)
        d->loadingTask->cancel();
    if (d->callbacks.cancel)
        d->callbacks.cancel();
}

std::optional<Rect> SelectionView::visibleSelection() const {
    if ((!hasPalette() && d->image.isNull()) || !d->selection ||
        d->selection->width() < devicePixel() || d->selection->height() < devicePixel())
        return std::nullopt;
    return d->selection;
}

std::optional<Rect> SelectionView::dimmedSelection() const {
    const bool drawing = !d->image.isNull() && d->pointerSelection && d->gesture.isDragging();
    if (d->mode != CaptureMode::region || !d->active || !(hasPalette() || drawing))
        return std::nullopt;
    return visibleSelection();
}

std::optional<PixelSize> SelectionView::selectedPixelSize(const Rect& rect) {
    if (d->mode == CaptureMode::window && d->hovered) {
        const std::uint32_t id = d->hovered->windowID;
        auto found = d->windowOutputSizes.find(id);
        if (found == d->windowOutputSizes.end()) {
            const PixelSize size =
                d->windowOutputSize
                    ? d->windowOutputSize(*d->hovered)
                    : SelectionTargets::windowOutputSize(*d->hovered, d->displayScale);
            found = d->windowOutputSizes.emplace(id, size).first;
        }
        return found->second;
    }
    const std::optional<PixelRect> pixels = DisplayGeometry::pixels(
        Rect(globalPoint(rect.origin), rect.size), d->displayFrame, d->displayPixelSize);
    if (!pixels)
        return std::nullopt;
    const PixelSize size{static_cast<std::int64_t>(pixels->width),
                         static_cast<std::int64_t>(pixels->height)};
    return d->isClip ? SelectionTargets::clipOutputSize(size) : size;
}

void SelectionView::updateAccessibilityValue() {
    QString value;
    std::optional<PixelSize> size;
    if (d->selection)
        size = selectedPixelSize(*d->selection);
    if (d->mode == CaptureMode::window && d->windowSelectionFromKeyboard && d->hovered)
        value = d->hovered->title.isEmpty() ? L10n::untitledWindow()
                                            : L10n::selectedWindow(d->hovered->title);
    else if (size)
        value = L10n::selectedCaptureArea(size->width, size->height);
    else if (d->image.isNull())
        value = d->loading ? L10n::captureLoading() : L10n::captureSwitchHelp();
    else
        value = L10n::captureReady(d->image.width(), d->image.height());
    d->accessibilityValue = value;
}

} // namespace vistrel
