// Every pass draws the whole canvas from the current state: the document as the output will
// look, with what is not committed yet in place, then the editing overlays in view points so
// that they keep their size at every zoom.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"
#include "VistrelKit/Rendering/AnnotationDrawing.h"
#include "VistrelKit/Rendering/CanvasDrawing.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Rendering/ShadowLayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace vistrel {

namespace {

constexpr double handleSide = 7;
constexpr double knobDiameter = 8;
constexpr double lensSourceKnobDiameter = 10;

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

} // namespace

void EditorCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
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
    painter.scale(m_zoom, m_zoom);
    if (!projection) {
        painter.translate(-layout.x, -layout.y);
        drawContent(painter);
        return;
    }
    const std::optional<OutputFrame> frame = edits().output->frame;
    const auto content = [&](QPainter& layer) {
        if (frame)
            layer.setClipPath(CanvasDrawing::roundedRect(
                CanvasDrawing::rectOf(projection->contentRect()), frame->cornerRadius));
        layer.setTransform(projection->sourceToOutput(), true);
        drawContent(layer);
    };
    if (!frame) {
        content(painter);
        return;
    }
    ImageRenderer::drawOutputBackground(painter, *frame, projection->pixelSize(),
                                        m_preparation.resources().get());
    if (!frame->shadow.enabled) {
        content(painter);
        return;
    }
    // The shadow layer works in device pixels: at any zoom but 1 its offset and blur must
    // follow the zoom, or the editor would show another shadow than the exported image.
    AnnotationShadow shadow = frame->shadow;
    shadow.distance *= m_zoom;
    shadow.blur *= m_zoom;
    const QRectF contentRect = CanvasDrawing::rectOf(projection->contentRect());
    drawWithShadow(painter, shadow, painter.transform().mapRect(contentRect), content);
}

// The canvas fill, the source and the live annotations, in source pixels.
void EditorCanvas::drawContent(QPainter& painter) const {
    const EditState& state = edits();
    const PixelRect canvas = m_cropDraft.value_or(canvasRect());
    CanvasDrawing::clipCanvas(painter, state.canvas, canvas);
    CanvasDrawing::drawCanvasBackground(painter, state.canvas, canvas);
    const PixelSize size = imageSize();
    if (m_session->document().content != DocumentContentKind::composition) {
        // Above 100 % every pixel shows as a sharp square; below it smoothing keeps detail.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom <= 1);
        painter.drawImage(QRectF(0, 0, double(size.width), double(size.height)),
                          m_session->asset()->preview());
        if (m_sourceViewport)
            painter.drawImage(toQRectF(m_sourceViewport->sourceRect), m_sourceViewport->image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    const std::vector<Annotation> live = liveAnnotations();
    AnnotationDrawing::LoopOptions options{.cullOutsideClip = true};
    for (const Annotation& annotation : live)
        if (annotation.kind == AnnotationKind::pen && m_dragSelectionIDs.contains(annotation.id))
            options.translations[annotation.id] = m_dragTranslation;
    AnnotationDrawing::drawAnnotations(painter, live, m_preparation.resources().get(), canvas,
                                       options);
    CanvasDrawing::drawCanvasBorder(painter, state.canvas, canvas);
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
    drawPixelTools(painter);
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
        painter.setPen(
            QPen(m_selection.anyLocked(edits()) ? secondaryLabel(*this) : accent(*this), 1.5));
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
        painter.drawRoundedRect(
            QRectF(point.x() - handleSide / 2, point.y() - handleSide / 2, handleSide, handleSide),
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
