#include "VistrelKit/Rendering/CanvasDrawing.h"

#include "VistrelKit/Rendering/TextAnnotationLayout.h"

#include <QGlyphRun>
#include <QRawFont>

#include <algorithm>

namespace vistrel {

QColor CanvasDrawing::colorOf(const InkColor& ink, double alpha) {
    QColor color = QColor::fromRgbF(float(std::clamp(ink.red, 0.0, 1.0)),
                                    float(std::clamp(ink.green, 0.0, 1.0)),
                                    float(std::clamp(ink.blue, 0.0, 1.0)));
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QRectF CanvasDrawing::rectOf(const PixelRect& rect) {
    return QRectF(rect.x, rect.y, rect.width, rect.height);
}

QPainterPath CanvasDrawing::roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double cut = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (cut > 0)
        path.addRoundedRect(rect, cut, cut);
    else
        path.addRect(rect);
    return path;
}

void CanvasDrawing::clipCanvas(QPainter& painter, const std::optional<CanvasStyle>& style,
                               const PixelRect& rect) {
    const double radius = style && style->border.enabled ? style->border.cornerRadius : 0;
    painter.setClipPath(roundedRect(rectOf(rect), radius), Qt::IntersectClip);
}

void CanvasDrawing::drawCanvasBackground(QPainter& painter, const std::optional<CanvasStyle>& style,
                                         const PixelRect& rect) {
    if (!style)
        return;
    painter.save();
    painter.fillRect(rectOf(rect), colorOf(style->fill, style->opacity));
    painter.restore();
}

void CanvasDrawing::drawCanvasBorder(QPainter& painter, const std::optional<CanvasStyle>& style,
                                     const PixelRect& rect) {
    if (!style || !style->border.enabled)
        return;
    const CanvasBorder& border = style->border;
    const double inset = border.width / 2;
    const QRectF inner = rectOf(rect).adjusted(inset, inset, -inset, -inset);
    painter.save();
    QPen pen(colorOf(border.color, border.opacity), border.width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRect(inner, border.cornerRadius));
    painter.restore();
}

void CanvasDrawing::drawStyledText(QPainter& painter, const Annotation& annotation,
                                   const QRectF& rect) {
    const AnnotationAppearance& appearance = annotation.appearance;
    const TextBackground& background = appearance.textBackground;
    const QPainterPath box = roundedRect(rect.adjusted(-background.padding, -background.padding,
                                                       background.padding, background.padding),
                                         background.cornerRadius);
    const QColor boxColor = colorOf(background.color, background.opacity);
    std::optional<QPen> glyphOutline;
    switch (background.style) {
    case TextBackgroundStyle::none:
        break;
    case TextBackgroundStyle::glyphOutline:
        // A percentage of the font size, centred on each glyph's outline.
        glyphOutline = QPen(boxColor, background.glyphStrokeWidth / 100 * annotation.fontSize,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        break;
    case TextBackgroundStyle::outline:
        painter.strokePath(box, QPen(boxColor, background.strokeWidth));
        break;
    case TextBackgroundStyle::solid:
        painter.fillPath(box, boxColor);
        break;
    case TextBackgroundStyle::solidOutline:
        painter.fillPath(box, boxColor);
        painter.strokePath(box, QPen(colorOf(background.secondaryColor, background.opacity),
                                     background.strokeWidth));
        break;
    }
    const TextAnnotationLayout::Layout layout = TextAnnotationLayout::layOut(
        annotation.text,
        TextAnnotationLayout::font(annotation.fontSize, annotation.fontWeight, appearance),
        appearance.textAlignment, rect.width());
    drawLaidOutText(painter, *layout.lines, rect.topLeft(), colorOf(annotation.color),
                    glyphOutline);
}

void CanvasDrawing::drawLaidOutText(QPainter& painter, const QTextLayout& layout, QPointF origin,
                                    const QColor& color, const std::optional<QPen>& outline) {
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!outline) {
        painter.save();
        painter.setPen(color);
        for (const QGlyphRun& run : runs)
            painter.drawGlyphRun(origin, run);
        painter.restore();
        return;
    }
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            glyphs.addPath(font.pathForGlyph(indexes[i]).translated(origin + positions[i]));
    }
    painter.fillPath(glyphs, color);
    painter.strokePath(glyphs, *outline);
}

QPainterPath CanvasDrawing::badgePath(BadgeShape shape, const QRectF& rect) {
    QPainterPath path;
    if (shape == BadgeShape::square) {
        path.addRect(rect);
        return path;
    }
    const double side = std::min(rect.width(), rect.height());
    path.addEllipse(QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
    return path;
}

} // namespace vistrel
