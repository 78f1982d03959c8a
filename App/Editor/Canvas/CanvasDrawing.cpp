// Every pass draws the whole canvas from the current state: the document as the output will
// look, with what is not committed yet in place, then the editing overlays in view points so
// that they keep their size at every zoom.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "App/Editor/Canvas/MarkupPainter.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

constexpr double handleSide = 7;
constexpr double knobDiameter = 8;
constexpr double lensSourceKnobDiameter = 10;
constexpr double lensSourceMargin = 12;

QColor accent(const QWidget& widget, int alpha = 255) {
    QColor colour = widget.palette().color(QPalette::Highlight);
    colour.setAlpha(alpha);
    return colour;
}

QColor secondaryLabel(const QWidget& widget) {
    QColor colour = widget.palette().color(QPalette::WindowText);
    colour.setAlphaF(0.5f);
    return colour;
}

QColor colour(const InkColor& ink, double opacity) {
    QColor result = ink.toQColor();
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

// The frame's shadow, in output pixels: offset and blur follow the zoom with the rest of the
// output, so the editor shows what the exported image shows.
void drawFrameShadow(QPainter& painter, const QPainterPath& content, const AnnotationShadow& shadow) {
    const double radians = shadow.angle * std::numbers::pi / 180;
    const QPointF offset(shadow.distance * std::cos(radians), shadow.distance * std::sin(radians));
    const int steps = std::max(1, int(std::ceil(shadow.blur / 2)));
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int step = steps; step >= 1; --step) {
        const double spread = shadow.blur * step / steps;
        QPainterPathStroker stroker;
        stroker.setWidth(spread * 2);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath grown = (stroker.createStroke(content) + content).translated(offset);
        painter.setBrush(colour(shadow.color, shadow.opacity / steps));
        painter.drawPath(grown);
    }
    painter.restore();
}

} // namespace

void EditorCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    drawDocument(painter);
    painter.restore();
    drawOverlays(painter);
}

void EditorCanvas::drawDocument(QPainter& painter) const {
    const CanvasSpace current = space();
    const PixelRect layout = current.layout();
    const auto& projection = current.projection();
    const EditState& state = edits();
    painter.scale(m_zoom, m_zoom);
    if (!projection) {
        painter.translate(-layout.x, -layout.y);
    } else {
        if (const auto& frame = state.output->frame) {
            painter.fillRect(toQRectF(projection->pixelSize().bounds()),
                             colour(frame->color, frame->opacity));
            QPainterPath content;
            content.addRoundedRect(toQRectF(projection->contentRect()), frame->cornerRadius,
                                   frame->cornerRadius);
            if (frame->shadow.enabled)
                drawFrameShadow(painter, content, frame->shadow);
            painter.setClipPath(content);
        }
        painter.setTransform(projection->sourceToOutput(), true);
    }

    const QRectF canvas = toQRectF(m_cropDraft.value_or(canvasRect()));
    QPainterPath clip;
    const auto& style = state.canvas;
    const double radius = style && style->border.enabled ? style->border.cornerRadius : 0;
    clip.addRoundedRect(canvas, radius, radius);
    painter.setClipPath(clip, Qt::IntersectClip);
    if (style)
        painter.fillRect(canvas, colour(style->fill, style->opacity));

    const PixelSize size = imageSize();
    if (m_session->document().content != DocumentContentKind::composition) {
        painter.drawImage(QRectF(0, 0, double(size.width), double(size.height)),
                          m_session->asset()->preview());
        if (m_sourceViewport)
            painter.drawImage(toQRectF(m_sourceViewport->sourceRect), m_sourceViewport->image);
    }

    const std::vector<Annotation> live = liveAnnotations();
    QHash<QUuid, PixelPoint> penTranslations;
    for (const Annotation& annotation : live)
        if (annotation.kind == AnnotationKind::pen && m_dragSelectionIDs.contains(annotation.id))
            penTranslations.insert(annotation.id, m_dragTranslation);
    MarkupPainter::draw(painter, live, penTranslations, canvas);

    if (style && style->border.enabled) {
        const double inset = style->border.width / 2;
        painter.setPen(QPen(colour(style->border.color, style->border.opacity),
                            style->border.width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(canvas.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
}

void EditorCanvas::drawOverlays(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const bool cropMode = m_tool == EditorTool::crop;
    const std::optional<PixelRect> crop = m_cropDraft ? m_cropDraft : edits().crop;
    if (!outputProjection() && crop) {
        const QRectF cropView = viewRect(toQRectF(*crop));
        QPainterPath shade;
        shade.setFillRule(Qt::OddEvenFill);
        shade.addRect(rect());
        shade.addRect(cropView);
        painter.fillPath(shade, QColor(0, 0, 0, cropMode ? 140 : 184));
        if (cropMode)
            drawHandles(painter, cropView);
    }
    if (m_marqueeRect) {
        const QRectF marquee = viewRect(*m_marqueeRect);
        painter.fillRect(marquee, accent(*this, 31));
        painter.setPen(QPen(accent(*this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(marquee);
    }
    if (!m_textView)
        drawSelectionOverlay(painter);
}

void EditorCanvas::drawSelectionOverlay(QPainter& painter) const {
    const Selection selected = selectedAnnotationIDs();
    const bool dragging = !m_dragSelectionIDs.isEmpty();
    painter.setBrush(Qt::NoBrush);
    if (selected.size() > 1) {
        std::optional<QRectF> bounds = m_dragSelectionBounds;
        if (!bounds)
            bounds = AnnotationCommands::bounds(selected, edits());
        if (!bounds)
            return;
        if (dragging)
            bounds->translate(m_dragTranslation.x, m_dragTranslation.y);
        painter.setPen(QPen(m_selection.anyLocked(edits()) ? secondaryLabel(*this) : accent(*this),
                            1.5));
        painter.drawRect(viewRect(*bounds));
        return;
    }
    if (selected.size() != 1 || !m_selection.primary())
        return;
    std::optional<Annotation> shown = m_draft;
    if (!shown)
        if (const Annotation* primary = m_selection.primaryAnnotation(edits()))
            shown = *primary;
    if (!shown)
        return;
    Annotation& a = *shown;
    if (m_dragSelectionIDs.contains(a.id)) {
        if (a.kind == AnnotationKind::pen && m_dragSelectionBounds) {
            drawHandles(painter, viewRect(m_dragSelectionBounds->translated(m_dragTranslation.x,
                                                                            m_dragTranslation.y)));
            return;
        }
        AnnotationGeometry::translate(a, m_dragTranslation.x, m_dragTranslation.y);
    }
    const QRectF bounds = toQRectF(AnnotationGeometry::bounds(a));
    if (a.isLocked) {
        painter.setPen(QPen(secondaryLabel(*this), 1));
        painter.drawRect(viewRect(bounds));
        return;
    }
    if (a.kind == AnnotationKind::callout && !a.points.empty()) {
        drawHandles(painter, viewRect(toQRectF(AnnotationGeometry::textBounds(a))));
        drawKnob(painter, a.points.front(), knobDiameter);
    } else if (a.kind == AnnotationKind::curvedArrow && a.points.size() == 4) {
        painter.setPen(QPen(accent(*this, 115), 1));
        const auto view = [&](int index) { return space().viewPoint(a.points[index]); };
        painter.drawLine(view(0), view(1));
        painter.drawLine(view(2), view(3));
        for (const PixelPoint& point : a.points)
            drawKnob(painter, point, knobDiameter);
    } else if ((a.kind == AnnotationKind::arrow || a.kind == AnnotationKind::line) &&
               !a.points.empty()) {
        drawKnob(painter, a.points.front(), knobDiameter);
        drawKnob(painter, a.points.back(), knobDiameter);
    } else {
        drawHandles(painter, viewRect(bounds));
    }
    if (a.kind == AnnotationKind::magnifier && a.magnifierSource) {
        const double margin = lensSourceMargin / m_zoom;
        const QRectF grown = bounds.adjusted(-margin, -margin, margin, margin);
        if (!grown.contains(QPointF(a.magnifierSource->x, a.magnifierSource->y)))
            drawKnob(painter, *a.magnifierSource, lensSourceKnobDiameter);
    }
}

void EditorCanvas::drawHandles(QPainter& painter, const QRectF& frame) const {
    painter.setPen(QPen(accent(*this), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.setPen(QPen(accent(*this), 1));
    painter.setBrush(Qt::white);
    for (const QPointF& point : DraftGeometry::handles(frame))
        painter.drawRoundedRect(QRectF(point.x() - handleSide / 2, point.y() - handleSide / 2,
                                       handleSide, handleSide),
                                1.5, 1.5);
}

void EditorCanvas::drawKnob(QPainter& painter, PixelPoint point, double diameter) const {
    const double side = diameter / m_zoom;
    const QRectF knob = viewRect(QRectF(point.x - side / 2, point.y - side / 2, side, side));
    painter.setPen(QPen(accent(*this), 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

} // namespace vistrel
