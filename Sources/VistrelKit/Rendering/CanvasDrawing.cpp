#include "VistrelKit/Rendering/CanvasDrawing.h"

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
