#include "App/Editor/Canvas/MarkupPainter.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/CanvasSpace.h"
#include "VistrelKit/Editing/InlineTextGeometry.h"
#include "VistrelKit/Output/MarkupGeometry.h"

#include <QPainterPath>

#include <cmath>

namespace vistrel {

namespace {

QPointF qt(PixelPoint point) {
    return {point.x, point.y};
}

QColor colour(const InkColor& ink, double opacity) {
    QColor result = ink.toQColor();
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

void drawArrowHead(QPainter& painter, QPointF from, QPointF tip, double width) {
    const double angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    const double length = std::max(4 * width, 12.0);
    const double spread = M_PI / 6;
    const QPointF left = tip - QPointF(std::cos(angle - spread), std::sin(angle - spread)) * length;
    const QPointF right = tip - QPointF(std::cos(angle + spread), std::sin(angle + spread)) * length;
    painter.drawLine(tip, left);
    painter.drawLine(tip, right);
}

} // namespace

void MarkupPainter::draw(QPainter& painter, const std::vector<Annotation>& annotations,
                         const QHash<QUuid, PixelPoint>& translations, const QRectF& canvasRect) {
    painter.save();
    painter.setClipRect(canvasRect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF clip = painter.clipBoundingRect();
    for (const Annotation& annotation : annotations) {
        const auto shift = translations.find(annotation.id);
        const PixelPoint offset = shift != translations.end() ? *shift : PixelPoint{};
        const QRectF bounds = toQRectF(AnnotationGeometry::bounds(annotation))
                                  .translated(offset.x, offset.y)
                                  .adjusted(-annotation.lineWidth * 4, -annotation.lineWidth * 4,
                                            annotation.lineWidth * 4, annotation.lineWidth * 4);
        if (!clip.isEmpty() && !clip.intersects(bounds))
            continue;
        painter.save();
        painter.translate(offset.x, offset.y);
        drawOne(painter, annotation);
        painter.restore();
    }
    painter.restore();
}

void MarkupPainter::drawOne(QPainter& painter, const Annotation& a) {
    const QColor ink = colour(a.color, a.opacity);
    QPen pen(ink, std::max(a.lineWidth, 0.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF box = toQRectF(AnnotationGeometry::bounds(a));
    const bool filled = a.fillStyle != ShapeFillStyle::outline;
    switch (a.kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        if (a.points.size() >= 2) {
            painter.drawLine(qt(a.points.front()), qt(a.points.back()));
            if (a.kind == AnnotationKind::arrow)
                drawArrowHead(painter, qt(a.points.front()), qt(a.points.back()), a.lineWidth);
        }
        break;
    case AnnotationKind::curvedArrow:
        if (auto path = MarkupGeometry::cubicPath(a.points)) {
            painter.drawPath(*path);
            if (a.points.size() == 4)
                drawArrowHead(painter, qt(a.points[2]), qt(a.points[3]), a.lineWidth);
        }
        break;
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
        if (filled)
            painter.setBrush(ink);
        if (a.fillStyle == ShapeFillStyle::solid)
            painter.setPen(Qt::NoPen);
        if (a.kind == AnnotationKind::rectangle)
            painter.drawRect(box);
        else
            painter.drawEllipse(box);
        break;
    case AnnotationKind::pen: {
        QPainterPath path;
        for (std::size_t index = 0; index < a.points.size(); ++index)
            index == 0 ? path.moveTo(qt(a.points[0])) : path.lineTo(qt(a.points[index]));
        painter.drawPath(path);
        break;
    }
    case AnnotationKind::highlight:
        if (a.appearance.highlightStyle == HighlightStyle::stroke && a.points.size() >= 2) {
            pen.setCapStyle(Qt::FlatCap);
            pen.setWidthF(std::max(a.lineWidth * 4, 8.0));
            painter.setPen(pen);
            painter.drawLine(qt(a.points.front()), qt(a.points.back()));
        } else {
            painter.fillRect(box, ink);
        }
        break;
    case AnnotationKind::redact:
        painter.fillRect(box, a.redactionStyle == RedactionStyle::solid ? QColor(Qt::black)
                                                                         : QColor(90, 90, 96));
        break;
    case AnnotationKind::spotlight:
        painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
        painter.drawEllipse(box);
        break;
    case AnnotationKind::number: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        if (a.appearance.badgeShape == BadgeShape::circle)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, 4, 4);
        painter.setPen(Qt::white);
        painter.setFont(InlineTextGeometry::font(box.height() * 0.55, AnnotationFontWeight::bold,
                                                 a.appearance));
        painter.drawText(box, Qt::AlignCenter, a.appearance.formattedNumber());
        break;
    }
    case AnnotationKind::magnifier:
        painter.setPen(QPen(ink, std::max(a.lineWidth, 1.0)));
        painter.drawEllipse(box);
        break;
    case AnnotationKind::image:
        painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
        painter.drawRect(box);
        break;
    case AnnotationKind::text:
    case AnnotationKind::callout: {
        const QRectF textBox = toQRectF(AnnotationGeometry::textBounds(a));
        const TextBackground& background = a.appearance.textBackground;
        if (a.kind == AnnotationKind::callout || background.style != TextBackgroundStyle::none) {
            const QRectF bubble = textBox.adjusted(-background.padding, -background.padding,
                                                   background.padding, background.padding);
            if (a.kind == AnnotationKind::callout && !a.points.empty()) {
                painter.setPen(QPen(colour(background.secondaryColor, 1), background.strokeWidth));
                painter.drawLine(qt(a.points.front()), bubble.center());
            }
            if (background.style == TextBackgroundStyle::solid ||
                background.style == TextBackgroundStyle::solidOutline)
                painter.setBrush(colour(background.color, background.opacity * a.opacity));
            painter.setPen(background.style == TextBackgroundStyle::solid
                               ? Qt::NoPen
                               : QPen(colour(background.secondaryColor, a.opacity),
                                      background.strokeWidth));
            if (background.style != TextBackgroundStyle::glyphOutline)
                painter.drawRoundedRect(bubble, background.cornerRadius,
                                        background.cornerRadius);
        }
        painter.setPen(ink);
        painter.setFont(InlineTextGeometry::font(a.fontSize, a.fontWeight, a.appearance));
        const Qt::Alignment alignment =
            a.appearance.textAlignment == TextAlignment::center  ? Qt::AlignHCenter
            : a.appearance.textAlignment == TextAlignment::right ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
        painter.drawText(textBox, alignment | Qt::AlignTop | Qt::TextWordWrap, a.text);
        break;
    }
    }
}

} // namespace vistrel
