// Pointer gestures: one press, any number of drags, one release. A gesture keeps its state in
// the canvas and leaves the document alone until the release commits at most one step.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "App/Editor/Canvas/InlineTextView.h"
#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"
#include "VistrelKit/Rendering/AnnotationDrawing.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace vistrel {

namespace {

// Pointer tolerances in view points.
constexpr double hitTolerance = 6;
constexpr double grabTolerance = 8;
constexpr double penSpacing = 1;

double distance(PixelPoint a, PixelPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Along one axis: a crop no longer than the image stays on it, a longer one keeps covering it.
double keptOnAxis(double origin, double length, double extent) {
    return length <= extent ? std::clamp(origin, 0.0, extent - length)
                            : std::clamp(origin, extent - length, 0.0);
}

bool isLine(AnnotationKind kind) {
    return kind == AnnotationKind::arrow || kind == AnnotationKind::line;
}

} // namespace

PixelPoint EditorCanvas::sourcePoint(QPointF viewPoint) const {
    return space().sourcePoint(viewPoint);
}

const Annotation* EditorCanvas::hitAnnotation(PixelPoint point,
                                              std::optional<AnnotationKind> kind) const {
    const double tolerance = hitTolerance / m_zoom;
    const auto& annotations = edits().annotations;
    for (auto annotation = annotations.rbegin(); annotation != annotations.rend(); ++annotation)
        if ((!kind || annotation->kind == *kind) &&
            AnnotationDrawing::hitTest(*annotation, point, tolerance,
                                       m_preparation.resources().get()))
            return &*annotation;
    return nullptr;
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    Performance::event("EditorPointerDown");
    if (m_textView) {
        completeTextEditing();
        return;
    }
    if (!settle())
        return;
    setFocus(Qt::MouseFocusReason);
    const PixelPoint p = sourcePoint(event->position());
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (m_tool == EditorTool::ruler) {
        m_measurementStart = p;
        measure(p);
        return;
    }
    if (m_tool == EditorTool::eyedropper) {
        pressEyedropper(p, event->modifiers().testFlag(Qt::AltModifier));
        return;
    }

    if (const auto projection = outputProjection();
        projection && !toQRectF(projection->sourceRect()).contains(QPointF(p.x, p.y))) {
        if (m_tool == EditorTool::select) {
            setSelectedID(std::nullopt);
            update();
            notifyTool();
        }
        return;
    }
    m_start = p;
    m_original.reset();
    m_handle.reset();
    m_movingMagnifierSource = false;
    switch (m_tool) {
    case EditorTool::select:
        pressSelection(p, shift);
        break;
    case EditorTool::crop:
        pressCrop(p);
        break;
    case EditorTool::image:
        m_start.reset();
        if (const auto callback = onImportImage)
            callback();
        break;
    case EditorTool::text:
    case EditorTool::callout: {
        const AnnotationKind kind =
            m_tool == EditorTool::text ? AnnotationKind::text : AnnotationKind::callout;
        const Annotation* hit = hitAnnotation(p, kind);
        if (hit && hit->isLocked) {
            m_start.reset();
            refuse();
            break;
        }
        setSelectedID(hit ? std::optional(hit->id) : std::nullopt);
        const std::optional<Annotation> existing = hit ? std::optional(*hit) : std::nullopt;
        beginText(p, existing ? &*existing : nullptr);
        break;
    }
    default:
        startDraft(p);
        break;
    }
}

void EditorCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_tool != EditorTool::select || m_textView) {
        mousePressEvent(event);
        return;
    }
    const PixelPoint p = sourcePoint(event->position());
    const Annotation* hit = hitAnnotation(p);
    if (hit && !hit->isLocked &&
        (hit->kind == AnnotationKind::text || hit->kind == AnnotationKind::callout)) {
        if (!settle())
            return;
        m_start.reset();
        m_original.reset();
        const Annotation existing = *hit;
        beginText(p, &existing);
        return;
    }
    mousePressEvent(event);
}

void EditorCanvas::pressSelection(PixelPoint p, bool shift) {
    const Annotation* hit = hitAnnotation(p);
    const EditState& state = edits();
    if (shift && hit) {
        const Selection one{hit->id};
        const Selection ids = AnnotationCommands::expandedSelection(one, state).valueOr(one);
        Selection next = m_selection.ids();
        if (next.contains(ids))
            next.subtract(ids);
        else
            next.unite(ids);
        select(next, std::nullopt);
        m_start.reset();
        update();
        notifyTool();
        return;
    }
    const Selection selected = selectedAnnotationIDs();
    const Annotation* primary = m_selection.primaryAnnotation(state);
    if (selected.size() == 1 && primary && !m_selection.anyLocked(state)) {
        const double grab = grabTolerance / m_zoom;
        std::optional<int> handle;
        bool lensSource = false;
        if (primary->kind == AnnotationKind::curvedArrow) {
            for (std::size_t index = 0; index < primary->points.size() && !handle; ++index)
                if (distance(primary->points[index], p) <= grab)
                    handle = int(index);
        } else if (primary->kind == AnnotationKind::callout && !primary->points.empty()) {
            if (distance(primary->points.front(), p) <= grab)
                handle = DraftGeometry::calloutTailHandle;
            else
                handle = DraftGeometry::handleAt(toQRectF(AnnotationGeometry::textBounds(*primary)),
                                                 p, grab);
        } else if (isLine(primary->kind) && !primary->points.empty()) {
            if (distance(primary->points.front(), p) <= grab)
                handle = 0;
            else if (distance(primary->points.back(), p) <= grab)
                handle = 1;
        }
        if (!handle && primary->kind == AnnotationKind::magnifier && primary->magnifierSource) {
            const double margin = lensSourceMargin / m_zoom;
            const QRectF grown = toQRectF(AnnotationGeometry::bounds(*primary))
                                     .adjusted(-margin, -margin, margin, margin);
            lensSource = distance(*primary->magnifierSource, p) <= grab &&
                         !grown.contains(QPointF(p.x, p.y));
        }
        if (!handle && !lensSource && !isLine(primary->kind) &&
            primary->kind != AnnotationKind::curvedArrow &&
            primary->kind != AnnotationKind::callout)
            handle =
                DraftGeometry::handleAt(toQRectF(AnnotationGeometry::bounds(*primary)), p, grab);
        if (handle || lensSource) {
            m_original = *primary;
            m_draft = *primary;
            m_handle = handle;
            m_movingMagnifierSource = lensSource;
            return;
        }
    }
    if (!hit) {
        m_selectionBeforeMarquee = shift ? m_selection.ids() : Selection();
        if (!shift)
            setSelectedID(std::nullopt);
        m_marqueeStart = p;
        m_marqueeRect.reset();
        update();
        return;
    }
    const Annotation target = *hit;
    if (!m_selection.ids().contains(target.id))
        setSelectedID(target.id);
    m_selection.setPrimary(target.id);
    if (selectedAnnotationIDs().size() == 1)
        adoptStyle(target);
    notifyTool();
    if (m_selection.anyLocked(edits())) {
        m_start.reset();
        update();
        return;
    }
    const Selection moving = selectedAnnotationIDs();
    if (moving.size() < 2 && target.kind != AnnotationKind::pen) {
        m_original = target;
    } else {
        m_dragSelectionIDs = moving;
        m_dragTranslation = {};
        m_dragSelectionBounds = AnnotationCommands::bounds(moving, edits());
    }
    update();
}

void EditorCanvas::pressCrop(PixelPoint p) {
    cancelCropSnap();
    m_originalCrop = m_cropDraft;
    m_movingCrop = false;
    if (!m_cropDraft)
        return;
    const QRectF crop = toQRectF(*m_cropDraft);
    m_handle = DraftGeometry::handleAt(crop, p, grabTolerance / m_zoom);
    if (!m_handle)
        m_movingCrop = crop.contains(QPointF(p.x, p.y));
}

void EditorCanvas::startDraft(PixelPoint p) {
    const AnnotationKind kind = *EditorTools::kind(m_tool);
    switch (kind) {
    case AnnotationKind::number: {
        const double r = std::max(0.65 * m_settings.fontSize, 12.0);
        m_draft = m_settings.makeAnnotation(kind, {{p.x - r, p.y - r}, {p.x + r, p.y + r}});
        return;
    }
    case AnnotationKind::magnifier: {
        m_magnifierHover.reset();
        const double r = 0.5 * m_settings.magnifierDiameter;
        m_draft = m_settings.makeAnnotation(kind, {{p.x - r, p.y - r}, {p.x + r, p.y + r}});
        m_draft->magnifierSource = DraftGeometry::clampedSample(p, imageSize());
        break;
    }
    default:
        m_draft = m_settings.makeAnnotation(kind, {p, p});
        break;
    }
    prepareMarkup();
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    const PixelPoint p = sourcePoint(event->position());
    if (event->buttons().testFlag(Qt::LeftButton)) {
        drag(p, event->modifiers());
        return;
    }
    if (m_tool == EditorTool::magnifier && !m_start) {
        m_magnifierHover = p;
        update();
    } else if (m_tool == EditorTool::eyedropper) {
        hoverPixel(p);
    }
}

void EditorCanvas::leaveEvent(QEvent*) {
    if (m_magnifierHover || m_pixelHover) {
        m_magnifierHover.reset();
        hoverPixel(std::nullopt);
    }
}

void EditorCanvas::drag(PixelPoint p, Qt::KeyboardModifiers modifiers) {
    if (m_tool == EditorTool::ruler && m_measurementStart) {
        measure(p);
        return;
    }
    if (!m_start)
        return;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (m_tool == EditorTool::crop)
        dragCrop(p, shift);
    else if (m_tool == EditorTool::select)
        dragSelection(p, shift);
    else if (m_draft)
        dragDraft(p, shift);
}

void EditorCanvas::dragCrop(PixelPoint p, bool shift) {
    const std::optional<double> ratio = shift ? std::optional(1.0) : std::nullopt;
    if (m_movingCrop && m_originalCrop) {
        PixelRect moved = *m_originalCrop;
        moved.x = DraftGeometry::roundHalfAway(moved.x + p.x - m_start->x);
        moved.y = DraftGeometry::roundHalfAway(moved.y + p.y - m_start->y);
        m_cropDraft = keptOnImage(moved);
    } else if (!m_handle || !m_originalCrop) {
        // Measured before widening: a click, or a drag under 2 pixels both ways, is no crop.
        if (std::abs(p.x - m_start->x) < 2 && std::abs(p.y - m_start->y) < 2)
            m_cropDraft = m_originalCrop;
        else
            m_cropDraft = toPixelRect(DraftGeometry::widenedToPixels(
                DraftGeometry::rectFromTo(*m_start, p, shift ? ratio : m_cropRatio)));
    } else {
        m_cropDraft = toPixelRect(DraftGeometry::widenedToPixels(DraftGeometry::resized(
            toQRectF(*m_originalCrop), *m_handle, p, shift ? ratio : m_cropRatio)));
    }
    update();
    notifyStatus();
}

// Moving the crop slides it over the image, never off it into empty canvas: what a move may
// change is which part of the image is kept, not how much of the crop is empty.
PixelRect EditorCanvas::keptOnImage(PixelRect crop) const {
    const PixelSize image = imageSize();
    crop.x = keptOnAxis(crop.x, crop.width, double(image.width));
    crop.y = keptOnAxis(crop.y, crop.height, double(image.height));
    return crop;
}

void EditorCanvas::dragSelection(PixelPoint p, bool shift) {
    if (m_marqueeStart) {
        const QRectF marquee =
            QRectF(QPointF(m_marqueeStart->x, m_marqueeStart->y), QPointF(p.x, p.y)).normalized();
        m_marqueeRect = marquee;
        Selection next = m_selectionBeforeMarquee;
        for (const Annotation& annotation : edits().annotations) {
            const QRectF bounds = toQRectF(AnnotationGeometry::bounds(annotation));
            if (bounds.intersects(marquee) || marquee.contains(bounds.topLeft()))
                next.insert(annotation.id);
        }
        select(next, std::nullopt);
        update();
        notifyTool();
        return;
    }
    if (!m_dragSelectionIDs.isEmpty()) {
        m_dragTranslation = {p.x - m_start->x, p.y - m_start->y};
        update();
        return;
    }
    if (!m_original)
        return;
    Annotation changed = *m_original;
    const Annotation& o = *m_original;
    if (m_movingMagnifierSource) {
        changed.magnifierSource = DraftGeometry::clampedSample(p, imageSize());
    } else if (!m_handle) {
        AnnotationGeometry::translate(changed, p.x - m_start->x, p.y - m_start->y);
    } else if (o.kind == AnnotationKind::curvedArrow && *m_handle < int(o.points.size())) {
        PixelPoint moved = p;
        if (shift && *m_handle == 0 && o.points.size() == 4)
            moved = DraftGeometry::snapped45(o.points[3], p);
        else if (shift && *m_handle == 3)
            moved = DraftGeometry::snapped45(o.points[0], p);
        changed.points[*m_handle] = moved;
    } else if (o.kind == AnnotationKind::callout && *m_handle == DraftGeometry::calloutTailHandle) {
        changed.points.front() = p;
    } else if (isLine(o.kind) && o.points.size() >= 2) {
        const bool first = *m_handle == 0;
        const PixelPoint other = first ? o.points.back() : o.points.front();
        const PixelPoint moved = shift ? DraftGeometry::snapped45(other, p) : p;
        (first ? changed.points.front() : changed.points.back()) = moved;
    } else {
        const QRectF reference =
            toQRectF(o.kind == AnnotationKind::callout ? AnnotationGeometry::textBounds(o)
                                                       : AnnotationGeometry::bounds(o));
        std::optional<double> ratio;
        if (DraftGeometry::isCircular(o))
            ratio = 1.0;
        else if (shift)
            ratio = reference.width() / reference.height();
        const QRectF target = DraftGeometry::resized(reference, *m_handle, p, ratio);
        DraftGeometry::resizeAnnotation(changed, o, target, *m_handle != 3 && *m_handle != 7,
                                        [this](Annotation& a) { fitTextBounds(a); });
    }
    m_draft = std::move(changed);
    update();
}

void EditorCanvas::dragDraft(PixelPoint p, bool shift) {
    Annotation& draft = *m_draft;
    const PixelPoint start = *m_start;
    switch (draft.kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::line:
    case AnnotationKind::highlight:
        draft.points = {start, shift ? DraftGeometry::snapped45(start, p) : p};
        break;
    case AnnotationKind::curvedArrow:
        draft.points = m_settings
                           .makeAnnotation(AnnotationKind::curvedArrow,
                                           {start, shift ? DraftGeometry::snapped45(start, p) : p})
                           .points;
        break;
    case AnnotationKind::pen:
        if (draft.points.empty() || distance(draft.points.back(), p) >= penSpacing / m_zoom)
            draft.points.push_back(p);
        break;
    case AnnotationKind::number:
    case AnnotationKind::magnifier: {
        const PixelRect bounds = AnnotationGeometry::bounds(draft);
        AnnotationGeometry::translate(draft, p.x - (bounds.x + bounds.width / 2),
                                      p.y - (bounds.y + bounds.height / 2));
        break;
    }
    default: {
        const QRectF box =
            DraftGeometry::rectFromTo(start, p, shift ? std::optional(1.0) : std::nullopt);
        draft.points = {{box.left(), box.top()}, {box.right(), box.bottom()}};
        break;
    }
    }
    update();
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    release(sourcePoint(event->position()), event->modifiers());
}

void EditorCanvas::release(PixelPoint p, Qt::KeyboardModifiers modifiers) {
    if (m_tool == EditorTool::eyedropper)
        return;
    if (m_tool == EditorTool::ruler) {
        drag(p, modifiers);
        m_measurementStart.reset();
        update();
        return;
    }
    if (m_start && !m_textView)
        drag(p, modifiers);
    if (m_tool == EditorTool::crop) {
        if (m_cropDraft)
            setCropBounds(*m_cropDraft);
    } else if (m_marqueeStart) {
        m_marqueeStart.reset();
        m_marqueeRect.reset();
        m_selectionBeforeMarquee.clear();
        update();
        notifyTool();
    } else if (m_start) {
        commitDrawingDraft();
    }
    endGesture();
}

void EditorCanvas::endGesture() {
    m_start.reset();
    m_original.reset();
    m_handle.reset();
    m_movingCrop = false;
    m_movingMagnifierSource = false;
}

void EditorCanvas::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (m_tool != EditorTool::magnifier || !m_magnifierHover || m_start) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    if (delta == 0)
        return;
    if (event->modifiers().testFlag(Qt::AltModifier)) {
        AnnotationAppearance appearance = m_settings.currentAppearance;
        appearance.magnification =
            std::clamp(appearance.magnification + (delta > 0 ? 0.25 : -0.25), 1.0, 32.0);
        setAppearance(appearance);
    } else {
        setMagnifierDiameter(m_settings.magnifierDiameter + (delta > 0 ? 8 : -8));
    }
}

} // namespace vistrel
