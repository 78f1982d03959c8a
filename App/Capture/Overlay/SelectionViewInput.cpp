// SelectionView's pointer and keyboard input.

#include "App/Capture/Overlay/SelectionLoupePreference.h"
#include "App/Capture/Overlay/SelectionTargets.h"
#include "App/Capture/Overlay/SelectionViewState.h"
#include "App/Sound/ProductFeedback.h"

#include "VistrelKit/Keyboard/KeyPosition.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vistrel {

namespace {

using Modifiers = SelectionGesture::Modifiers;

// Shift and Option (Alt) as the gesture reads them; Space is the view's own state.
Modifiers gestureModifiers(Qt::KeyboardModifiers flags, bool space) {
    Modifiers modifiers;
    if (flags & Qt::ShiftModifier)
        modifiers |= Modifiers::shift();
    if (flags & Qt::AltModifier)
        modifiers |= Modifiers::option();
    if (space)
        modifiers |= Modifiers::space();
    return modifiers;
}

// A modifier key's own event reports the state before it; this is the state after it.
Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event) {
    Qt::KeyboardModifiers flags = event.modifiers();
    Qt::KeyboardModifier changed = Qt::NoModifier;
    if (event.key() == Qt::Key_Shift)
        changed = Qt::ShiftModifier;
    else if (event.key() == Qt::Key_Alt || event.key() == Qt::Key_AltGr)
        changed = Qt::AltModifier;
    if (changed != Qt::NoModifier)
        flags.setFlag(changed, event.type() == QEvent::KeyPress);
    return flags;
}

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
           key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R;
}

int virtualKey(const QKeyEvent& event) {
    const std::optional<KeyPosition> position = KeyPosition::fromEvent(event);
    return position ? position->virtualKeyCode : -1;
}

} // namespace

bool SelectionView::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // The overlay grabs the keyboard, so a palette control that Tab gave the focus gets its
        // keys from here; Escape and Tab stay the overlay's.
        // A key the control leaves comes back up to this view: then it is the view's.
        QWidget* focused = focusWidget();
        if (hasPalette() && !d->forwardingKey && focused && focused != this &&
            isAncestorOf(focused) && !tab && key->key() != Qt::Key_Escape) {
            d->forwardingKey = true;
            QApplication::sendEvent(focused, event);
            d->forwardingKey = false;
            return true;
        }
        // Tab and Shift-Tab pick windows and displays here, or move through the palette.
        if (tab && event->type() == QEvent::KeyPress) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

bool SelectionView::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter: {
        const QPointF local = widget->mapTo(this, widget->mapFromGlobal(QCursor::pos()));
        d->loupePoint = modelPoint(local);
        if (!d->frameGate.isCancelled)
            d->setSelectionCursor(cursor(*d->loupePoint));
        updateHover(local);
        updateLoupe();
        break;
    }
    case QEvent::MouseButtonPress:
        d->hoverLabel->hide(false);
        break;
    default:
        break;
    }
    return false;
}

void SelectionView::enterEvent(QEnterEvent* event) {
    d->loupePoint = modelPoint(event->position());
    activateDisplay();
    updateHover(event->position());
    updateLoupe();
}

void SelectionView::leaveEvent(QEvent*) {
    updateHover(QPointF(-1, -1));
    d->loupePoint.reset();
    d->loupe->hide();
}

void SelectionView::mouseMoveEvent(QMouseEvent* event) {
    const Point point = modelPoint(event->position());
    if (event->buttons() & Qt::LeftButton && d->pointerSelection) {
        d->loupePoint = point;
        d->hoverLabel->hide(false);
        const auto interval = Performance::begin("SelectionDragUpdate");
        if (hasPalette() && d->editingStart) {
            updateEditableRegion(point);
            updateLayers();
        } else if (!d->frameGate.isCancelled && d->mode == CaptureMode::region &&
                   d->gesture.isDragging()) {
            d->presetPointer = point;
            d->gesture.update(point, gestureModifiers(event->modifiers(), d->spaceHeld));
            setSelection(constrainedSelection(d->gesture.rect()));
            updateLayers();
        }
        Performance::end("SelectionDragUpdate", interval);
        refreshCursorGeometry();
        return;
    }
    pointerMoved(point, event->modifiers());
    updateHover(event->position());
}

void SelectionView::pointerMoved(Point point, Qt::KeyboardModifiers) {
    d->outsideDrawCompleted = false;
    d->loupePoint = point;
    if (!d->active)
        activateDisplay();
    if (!d->frameGate.isCancelled)
        d->setSelectionCursor(cursor(point));
    updateLoupe();
    if (!hasPalette() && d->mode == CaptureMode::region && d->regionPreset &&
        d->regionPreset->kind == SelectionRegionPreset::Kind::fixedPixels) {
        d->presetPointer = point;
        d->userSelection = true;
        setSelection(constrainedSelection(Rect(point, {0, 0})));
        updateLayers();
    }
    if (d->mode == CaptureMode::window)
        updateWindowHover(globalPoint(point));
}

void SelectionView::mousePressEvent(QMouseEvent* event) {
    const Point point = modelPoint(event->position());
    d->loupePoint = point;
    if (d->frameGate.isCancelled || event->button() != Qt::LeftButton)
        return;
    d->hoverLabel->hide(false);
    d->outsideDrawCompleted = false;
    d->spaceHeld = false;
    d->pendingPoint.reset();
    d->frameGate.clearFinish();
    d->pendingFinishTarget.reset();
    d->presetPointer = point;
    activateDisplay();
    d->pointerSelection = true;
    d->userSelection = true;
    if (!d->selectionFeedbackPlayed) {
        d->selectionFeedbackPlayed = true;
        ProductFeedback::raise(ProductFeedback::Event::selectionBegan);
    }
    d->helpExpanded = false;
    setChromeVisible(false);
    if (hasPalette() && d->mode == CaptureMode::region && d->selection) {
        // A press on the editable region or its handles edits it; elsewhere it draws anew.
        d->priorPaletteSelection = d->selection;
        d->editingHandle = SelectionTargets::resizeHandle(point, *d->selection);
        if (d->editingHandle || d->selection->contains(point)) {
            d->editingStart = point;
            d->editingRect = d->selection;
            updateLayers();
            refreshCursorGeometry();
            return;
        }
    }
    switch (d->mode) {
    case CaptureMode::region:
        d->gesture.begin(point, bounds(), gestureModifiers(event->modifiers(), false));
        setSelection(constrainedSelection(d->gesture.rect()));
        break;
    case CaptureMode::window:
        updateWindowHover(globalPoint(point));
        break;
    case CaptureMode::display:
        break;
    }
    updateLayers();
    refreshCursorGeometry();
}

void SelectionView::mouseReleaseEvent(QMouseEvent* event) {
    const Point point = modelPoint(event->position());
    d->loupePoint = point;
    if (!d->pointerSelection || d->frameGate.isCancelled || event->button() != Qt::LeftButton)
        return;
    const bool palette = hasPalette();
    d->outsideDrawCompleted =
        palette && d->mode == CaptureMode::region && !d->editingStart && d->gesture.isDragging();
    d->pointerSelection = false;
    if (palette && d->editingStart) {
        updateEditableRegion(point);
        d->editingStart.reset();
        d->editingRect.reset();
        d->editingHandle.reset();
        updateAccessibilityValue();
        updateLayers();
        refreshCursorGeometry();
        return;
    }
    d->presetPointer = point;
    if (d->mode == CaptureMode::region && d->gesture.isDragging())
        setSelection(constrainedSelection(
            d->gesture.finish(point, gestureModifiers(event->modifiers(), d->spaceHeld))));
    if (palette && d->mode == CaptureMode::region && !d->selection) {
        setSelection(d->priorPaletteSelection);
        ensurePaletteRegion();
    }
    d->priorPaletteSelection.reset();
    if (d->mode == CaptureMode::window) {
        d->excludesWindowShadow = event->modifiers() & Qt::AltModifier;
        d->pendingPoint = globalPoint(point);
        updateWindowHover(*d->pendingPoint);
    }
    setChromeVisible(true);
    updateAccessibilityValue();
    updateLayers();
    // Over a palette the drawn region stays editable until the palette confirms it.
    if (!(palette && d->mode == CaptureMode::region))
        completeSelection();
    refreshCursorGeometry();
}

void SelectionView::modifiersChanged(Qt::KeyboardModifiers modifiers) {
    if (!d->gesture.isDragging())
        return;
    d->gesture.setModifiers(gestureModifiers(modifiers, d->spaceHeld));
    setSelection(constrainedSelection(d->gesture.rect()));
    updateLayers();
}

void SelectionView::keyReleaseEvent(QKeyEvent* event) {
    if (isModifierKey(event->key())) {
        modifiersChanged(modifiersAfter(*event));
        return;
    }
    if (virtualKey(*event) != VirtualKey::space || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    d->spaceHeld = false;
    d->gesture.setModifiers(gestureModifiers(event->modifiers(), false));
    setSelection(constrainedSelection(d->gesture.rect() ? d->gesture.rect() : d->selection));
    updateLayers();
}

void SelectionView::keyPressEvent(QKeyEvent* event) {
    if (isModifierKey(event->key())) {
        modifiersChanged(modifiersAfter(*event));
        return;
    }
    handleKey(event);
    refreshCursor();
}

void SelectionView::handleKey(QKeyEvent* event) {
    const int key = virtualKey(*event);
    const Qt::KeyboardModifiers flags = event->modifiers();
    const bool shift = flags & Qt::ShiftModifier;
    const bool option = flags & Qt::AltModifier;
    // Command is Ctrl and Control is Super here.
    const bool chord = flags & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;

    if (event->key() == Qt::Key_Escape) {
        d->hoverLabel->hide(false);
        cancelSelection();
        return;
    }
    if (event->key() == Qt::Key_Z && !chord) {
        if (event->isAutoRepeat())
            return;
        if (d->loupeEnabledOverride)
            d->loupeEnabledOverride = !*d->loupeEnabledOverride;
        else if (d->environment.defaults)
            SelectionLoupePreference::setEnabled(*d->environment.defaults, !loupeEnabled());
        else
            d->loupeEnabledOverride = !loupeEnabled();
        updateLoupe();
        return;
    }
    if (tab && option && !d->pointerSelection) {
        if (d->callbacks.switchDisplay)
            d->callbacks.switchDisplay(shift || event->key() == Qt::Key_Backtab ? -1 : 1);
        return;
    }
    if (key == VirtualKey::space && !hasPalette()) {
        if (event->isAutoRepeat())
            return;
        if (d->gesture.isDragging()) {
            d->spaceHeld = true;
            d->gesture.setModifiers(gestureModifiers(flags, true));
            setSelection(constrainedSelection(d->gesture.rect()));
            updateLayers();
        } else if (d->pointerSelection || d->regionOnly) {
            updateLayers();
        } else {
            togglePickMode();
        }
        return;
    }
    if (d->pointerSelection)
        return;
    setChromeVisible(true);
    if ((event->key() == Qt::Key_F || key == VirtualKey::f) && !hasPalette() && !d->regionOnly) {
        d->mode = CaptureMode::display;
        updateToolbar();
        completeSelection();
        return;
    }
    if (tab && hasPalette()) {
        focusNextPrevChild(!(shift || event->key() == Qt::Key_Backtab));
        return;
    }
    if (tab) {
        if (!d->regionOnly)
            cycleWindow(shift || event->key() == Qt::Key_Backtab ? -1 : 1);
        return;
    }
    if (key == VirtualKey::leftArrow || key == VirtualKey::rightArrow ||
        key == VirtualKey::downArrow || key == VirtualKey::upArrow) {
        if (hasPalette() ? d->mode == CaptureMode::region : !d->image.isNull())
            nudge(key, flags);
        if (!hasPalette() || d->mode == CaptureMode::region)
            return;
    }
    if (key == VirtualKey::returnKey) {
        d->excludesWindowShadow = option;
        completeSelection();
    }
}

void SelectionView::togglePickMode() {
    setChromeVisible(true);
    d->mode = d->mode == CaptureMode::window ? CaptureMode::region : CaptureMode::window;
    updateToolbar();
    d->gesture.cancel();
    setSelection(std::nullopt);
    d->hovered.reset();
    d->pendingPoint.reset();
    d->frameGate.clearFinish();
    d->pendingFinishTarget.reset();
    if (d->mode == CaptureMode::window)
        updateWindowHover(globalPoint(localMouseLocation()));
    updateLayers();
}

void SelectionView::nudge(int key, Qt::KeyboardModifiers flags) {
    d->userSelection = true;
    const Rect start = d->mode == CaptureMode::region && d->selection
                           ? *d->selection
                           : SelectionTargets::centred(bounds(), 400, 300);
    d->mode = CaptureMode::region;
    updateToolbar();
    d->hovered.reset();
    d->gesture.cancel();
    const double step = flags & Qt::ShiftModifier ? 10 : 1;
    const double dx = key == VirtualKey::leftArrow    ? -step
                      : key == VirtualKey::rightArrow ? step
                                                      : 0;
    const double dy = key == VirtualKey::downArrow ? -step : key == VirtualKey::upArrow ? step : 0;
    const Rect nudged =
        SelectionTargets::nudged(start, dx, dy, flags & Qt::AltModifier, bounds(), devicePixel());
    setSelection(constrainedSelection(nudged).value_or(nudged));
    if (const std::optional<PixelRect> pixels =
            DisplayGeometry::pixels(Rect(globalPoint(d->selection->origin), d->selection->size),
                                    d->displayFrame, d->displayPixelSize))
        d->accessibilityValue = L10n::selectedCaptureArea(static_cast<qint64>(pixels->width),
                                                          static_cast<qint64>(pixels->height));
    updateLayers();
}

} // namespace vistrel
