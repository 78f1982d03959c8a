#include "VistrelKit/Rendering/AnnotationDrawing.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Output/MarkupGeometry.h"
#include "VistrelKit/Rendering/CanvasDrawing.h"
#include "VistrelKit/Rendering/ShadowLayer.h"
#include "VistrelKit/Rendering/TextAnnotationLayout.h"

#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

using CanvasDrawing::colorOf;
using CanvasDrawing::rectOf;

// The opaque grey under every redaction: it covers even where the picture is transparent.
const QColor redactionGrey = QColor::fromRgbF(0.025f, 0.025f, 0.025f);

QPointF pointOf(PixelPoint point) {
    return QPointF(point.x, point.y);
}

double headLength(double lineWidth) {
    return std::max(4 * lineWidth, 12.0);
}

QRectF integralRect(const QRectF& rect) {
    return QRectF(QPointF(std::floor(rect.left()), std::floor(rect.top())),
                  QPointF(std::ceil(rect.right()), std::ceil(rect.bottom())));
}

QPainterPath polyline(const std::vector<PixelPoint>& points) {
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(pointOf(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(pointOf(points[i]));
    return path;
}

bool castsShadow(const Annotation& annotation) {
    switch (annotation.kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::curvedArrow:
    case AnnotationKind::text:
    case AnnotationKind::callout:
        return annotation.appearance.shadow.enabled;
    default:
        return false;
    }
}

QPen strokePen(const Annotation& annotation) {
    QPen pen(colorOf(annotation.color), annotation.lineWidth, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    // Dash lengths are in line widths; a dot is a dash too short to see, rounded by its caps.
    switch (annotation.appearance.dash) {
    case StrokeDash::solid:
        break;
    case StrokeDash::dashed:
        pen.setDashPattern({3, 2});
        break;
    case StrokeDash::dotted:
        pen.setDashPattern({1e-3, 2 - 1e-3});
        break;
    }
    return pen;
}

bool closesHead(const Annotation& annotation) {
    return annotation.appearance.arrowHead != ArrowHead::open;
}

// An arrow head through the wings and the tip: open heads are stroked; closed and notched heads
// are filled only, so that they keep their exact shape at any line width.
void drawHead(QPainter& painter, const Annotation& annotation, QPointF left, QPointF tip,
              QPointF right, QPointF notch) {
    QPainterPath head(left);
    head.lineTo(tip);
    head.lineTo(right);
    if (!closesHead(annotation)) {
        painter.strokePath(head, painter.pen());
        return;
    }
    if (annotation.appearance.arrowHead == ArrowHead::sharp)
        head.lineTo(notch);
    head.closeSubpath();
    head.setFillRule(Qt::WindingFill);
    painter.fillPath(head, painter.pen().color());
}

// The shaft of a closed head ends one line width short of the tip: its round cap then lies
// inside the head's 60-degree point instead of poking out past it.
QPolygonF shaftUnderHead(QPolygonF line, const Annotation& annotation) {
    if (!closesHead(annotation))
        return line;
    double left = annotation.lineWidth;
    while (line.size() >= 2 && left > 0) {
        const QPointF end = line.back();
        const QPointF before = line[line.size() - 2];
        const double segment = QLineF(before, end).length();
        if (segment > left) {
            line.back() = end + (before - end) * (left / segment);
            return line;
        }
        left -= segment;
        line.removeLast();
    }
    return line;
}

QPainterPath pathThrough(const QPolygonF& line) {
    QPainterPath path;
    if (line.size() >= 2)
        path.addPolygon(line);
    return path;
}

// How far a flattened curve may stray from the curve, in pixels.
constexpr double curveFlatness = 0.002;

// A cubic as a polyline within `curveFlatness` of it: a chord over a piece 1/n of the parameter
// strays at most max|B''| / (8 n^2) from the curve, and |B''| is at most six times the larger
// second difference of the control points.
void appendFlattenedCubic(QPolygonF& line, QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
    const QPointF a = p0 - 2 * p1 + p2;
    const QPointF b = p1 - 2 * p2 + p3;
    const double bend = 6 * std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
    const double pieces = std::ceil(std::sqrt(bend / (8 * curveFlatness)));
    const int n = std::isfinite(pieces) ? std::clamp(int(pieces), 1, 8192) : 1;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1 - t;
        line.append(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
}

QPolygonF flattened(const QPainterPath& path) {
    QPolygonF line;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isCurveTo() && i + 2 < path.elementCount() && !line.isEmpty()) {
            appendFlattenedCubic(line, line.back(), element, path.elementAt(i + 1),
                                 path.elementAt(i + 2));
            i += 2;
        } else if (element.isMoveTo() && !line.isEmpty()) {
            break; // one curve, one subpath
        } else {
            line.append(element);
        }
    }
    return line;
}

void drawArrow(QPainter& painter, const Annotation& annotation) {
    QPolygonF line;
    for (const PixelPoint point : annotation.points)
        line.append(pointOf(point));
    if (annotation.points.size() < 2) {
        painter.strokePath(polyline(annotation.points), painter.pen());
        return;
    }
    painter.strokePath(pathThrough(shaftUnderHead(line, annotation)), painter.pen());
    const PixelPoint tip = annotation.points.back();
    const PixelPoint from = annotation.points.front();
    const double angle = std::atan2(tip.y - from.y, tip.x - from.x);
    const double length = headLength(annotation.lineWidth);
    const double spread = std::numbers::pi / 6;
    const QPointF p = pointOf(tip);
    const QPointF left = p - length * QPointF(std::cos(angle - spread), std::sin(angle - spread));
    const QPointF right = p - length * QPointF(std::cos(angle + spread), std::sin(angle + spread));
    const QPointF notch = p - 0.65 * length * QPointF(std::cos(angle), std::sin(angle));
    drawHead(painter, annotation, left, p, right, notch);
}

void drawCurvedArrow(QPainter& painter, const Annotation& annotation) {
    const auto wings = MarkupGeometry::cubicArrowWings(annotation.points, annotation.lineWidth);
    if (const std::optional<QPainterPath> curve = MarkupGeometry::cubicPath(annotation.points)) {
        // A hair wider than the line: the chords lie up to `curveFlatness` inside the curve.
        QPen pen = painter.pen();
        pen.setWidthF(pen.widthF() + 2 * curveFlatness);
        const QPolygonF line = flattened(*curve);
        painter.strokePath(pathThrough(wings ? shaftUnderHead(line, annotation) : line), pen);
    }
    if (!wings || annotation.points.empty())
        return;
    drawHead(painter, annotation, pointOf(wings->left), pointOf(annotation.points.back()),
             pointOf(wings->right), pointOf(wings->notch));
}

void drawShape(QPainter& painter, const Annotation& annotation, const QRectF& bounds) {
    QPainterPath shape;
    if (annotation.kind == AnnotationKind::ellipse)
        shape.addEllipse(bounds);
    else
        shape = CanvasDrawing::roundedRect(bounds, annotation.appearance.cornerRadius);
    const ShapeFillStyle style = annotation.fillStyle;
    if (style != ShapeFillStyle::outline) {
        painter.save();
        painter.setOpacity(annotation.opacity * annotation.appearance.fillOpacity);
        painter.fillPath(shape,
                         colorOf(annotation.appearance.secondaryColor.value_or(annotation.color)));
        painter.restore();
    }
    if (style != ShapeFillStyle::solid)
        painter.strokePath(shape, painter.pen());
}

void drawHighlight(QPainter& painter, const Annotation& annotation, const QRectF& bounds) {
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setOpacity(annotation.opacity);
    if (annotation.appearance.highlightStyle == HighlightStyle::rectangle)
        painter.fillRect(bounds, colorOf(annotation.color));
    else
        painter.strokePath(polyline(annotation.points),
                           QPen(colorOf(annotation.color), annotation.lineWidth, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
}

void drawNumber(QPainter& painter, const Annotation& annotation, const QRectF& bounds) {
    const AnnotationAppearance& appearance = annotation.appearance;
    painter.fillPath(CanvasDrawing::badgePath(appearance.badgeShape, bounds),
                     colorOf(annotation.color));
    const QString label = appearance.formattedNumber();
    const double side = std::min(bounds.width(), bounds.height());
    const double baseSize = 0.6 * side;
    const QSizeF measured =
        TextAnnotationLayout::layOut(
            label, TextAnnotationLayout::systemFont(baseSize, AnnotationFontWeight::bold),
            TextAlignment::left, TextAnnotationLayout::autoWidthLimit)
            .usedRect.size();
    const double available = appearance.badgeShape == BadgeShape::circle ? side : bounds.width();
    const double fit = std::min({0.76 * available / std::max(measured.width(), 1.0),
                                 0.76 * bounds.height() / std::max(measured.height(), 1.0), 1.0});
    const TextAnnotationLayout::Layout layout = TextAnnotationLayout::layOut(
        label, TextAnnotationLayout::systemFont(baseSize * fit, AnnotationFontWeight::bold),
        TextAlignment::left, TextAnnotationLayout::autoWidthLimit);
    const QSizeF size = layout.usedRect.size();
    const QPointF origin =
        bounds.center() - QPointF(size.width() / 2, size.height() / 2) - layout.usedRect.topLeft();
    CanvasDrawing::drawLaidOutText(painter, *layout.lines, origin,
                                   appearance.secondaryColor ? colorOf(*appearance.secondaryColor)
                                                             : QColor(Qt::white));
}

void drawMagnifier(QPainter& painter, const Annotation& annotation, const QRectF& bounds,
                   const MarkupRenderResources* resources) {
    if (!resources)
        return;
    const QPainterPath lens = CanvasDrawing::badgePath(annotation.appearance.badgeShape, bounds);
    const QPointF centre =
        annotation.magnifierSource ? pointOf(*annotation.magnifierSource) : bounds.center();
    painter.save();
    painter.setClipPath(lens, Qt::IntersectClip);
    painter.translate(bounds.center());
    painter.scale(annotation.appearance.magnification, annotation.appearance.magnification);
    painter.translate(-centre);
    const QImage& source = resources->source();
    painter.drawImage(QRectF(0, 0, source.width(), source.height()), source);
    painter.restore();
    painter.strokePath(lens, painter.pen());
}

void drawImage(QPainter& painter, const Annotation& annotation, const QRectF& bounds,
               const MarkupRenderResources* resources) {
    painter.setOpacity(annotation.opacity * annotation.appearance.fillOpacity);
    const std::optional<QUuid> key = annotation.imageResourceID();
    if (!resources || !key)
        return;
    if (const auto image = resources->images().find(*key); image != resources->images().end())
        painter.drawImage(bounds, image->second);
}

void drawCallout(QPainter& painter, const Annotation& annotation) {
    const PixelRect text = MarkupGeometry::calloutTextRect(annotation.points).value_or(PixelRect{});
    const TextBackground& background = annotation.appearance.textBackground;
    const PixelPoint anchor = annotation.points.front();
    if (const auto end = MarkupGeometry::calloutConnector(anchor, text, background.padding,
                                                          background.cornerRadius))
        painter.drawLine(pointOf(anchor), pointOf(*end));
    CanvasDrawing::drawStyledText(painter, annotation, rectOf(text));
}

void drawRedaction(QPainter& painter, const Annotation& annotation, const QRectF& bounds,
                   const MarkupRenderResources* resources, const SourceViewport* mosaicOverlay) {
    const QRectF covered = integralRect(bounds);
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(covered, redactionGrey);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (annotation.redactionStyle == RedactionStyle::blur && resources) {
        const double key = MarkupRenderResources::hidingBlurRadius(annotation);
        const auto image = resources->blurs().find(key);
        const auto rect = resources->blurRects().find(key);
        if (image != resources->blurs().end() && rect != resources->blurRects().end()) {
            painter.setClipRect(covered, Qt::IntersectClip);
            painter.drawImage(rectOf(rect->second), image->second);
            return;
        }
    }
    if (annotation.redactionStyle == RedactionStyle::mosaic) {
        const SourceViewport* viewport = mosaicOverlay;
        if (!viewport && resources)
            if (const auto found =
                    resources->mosaics().find(int(std::round(annotation.mosaicBlockSize)));
                found != resources->mosaics().end())
                viewport = &found->second;
        if (viewport) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.setClipRect(covered, Qt::IntersectClip);
            painter.drawImage(rectOf(viewport->sourceRect), viewport->image);
            return;
        }
    }
    painter.fillRect(covered, redactionGrey);
}

void drawSpotlights(QPainter& painter, const std::vector<const Annotation*>& spotlights,
                    const QRectF& canvas) {
    if (spotlights.empty())
        return;
    painter.save();
    painter.setClipRect(canvas, Qt::IntersectClip);
    double alpha = 0;
    for (const Annotation* spotlight : spotlights) {
        const QRectF hole = rectOf(AnnotationGeometry::bounds(*spotlight)) & canvas;
        if (!hole.isEmpty()) {
            QPainterPath outside;
            outside.setFillRule(Qt::OddEvenFill);
            outside.addRect(canvas);
            outside.addRect(hole);
            painter.setClipPath(outside, Qt::IntersectClip);
        }
        alpha = std::max(alpha, spotlight->appearance.spotlightOpacity * spotlight->opacity);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.fillRect(canvas, QColor::fromRgbF(0, 0, 0, float(std::clamp(alpha, 0.0, 1.0))));
    painter.restore();
}

bool outsideClip(const Annotation& annotation, const QRectF& bounds, const QPainter& painter) {
    switch (annotation.kind) {
    case AnnotationKind::text:
    case AnnotationKind::number:
    case AnnotationKind::spotlight:
    case AnnotationKind::callout:
        return false;
    case AnnotationKind::arrow:
    case AnnotationKind::curvedArrow:
        if (annotation.appearance.shadow.enabled)
            return false;
        break;
    default:
        break;
    }
    if (!painter.hasClipping())
        return false;
    const QRectF visible = painter.clipBoundingRect();
    if (visible.isEmpty())
        return true;
    const QRectF pixel = painter.transform().inverted().mapRect(QRectF(0, 0, 1, 1));
    const double margin =
        std::max(2.0, 2 * std::max(std::abs(pixel.width()), std::abs(pixel.height()))) +
        std::max(annotation.lineWidth / 2, 0.0);
    const bool headed =
        annotation.kind == AnnotationKind::arrow || annotation.kind == AnnotationKind::curvedArrow;
    const double outset = (headed ? headLength(annotation.lineWidth) : 0) + margin;
    if (!std::isfinite(outset) || !std::isfinite(bounds.x()) || !std::isfinite(bounds.y()) ||
        !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return false;
    return !bounds.adjusted(-outset, -outset, outset, outset).intersects(visible);
}

// How far beyond its bounds an annotation with a shadow may draw.
double shadowReach(const Annotation& annotation) {
    const TextBackground& background = annotation.appearance.textBackground;
    return headLength(annotation.lineWidth) + annotation.lineWidth + background.padding +
           background.strokeWidth + annotation.fontSize;
}

void drawKind(QPainter& painter, const Annotation& annotation, const QRectF& bounds,
              const MarkupRenderResources* resources, const std::optional<PixelRect>& canvasRect) {
    switch (annotation.kind) {
    case AnnotationKind::arrow:
        drawArrow(painter, annotation);
        break;
    case AnnotationKind::line:
        painter.strokePath(polyline(annotation.points), painter.pen());
        break;
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
        drawShape(painter, annotation, bounds);
        break;
    case AnnotationKind::pen: {
        const std::optional<QPainterPath> prepared =
            resources ? resources->penPath(annotation) : std::nullopt;
        painter.strokePath(prepared ? *prepared : polyline(annotation.points), painter.pen());
        break;
    }
    case AnnotationKind::text:
        CanvasDrawing::drawStyledText(painter, annotation, bounds);
        break;
    case AnnotationKind::highlight:
        drawHighlight(painter, annotation, bounds);
        break;
    case AnnotationKind::number:
        drawNumber(painter, annotation, bounds);
        break;
    case AnnotationKind::magnifier:
        drawMagnifier(painter, annotation, bounds, resources);
        break;
    case AnnotationKind::spotlight: {
        std::optional<QRectF> canvas;
        if (canvasRect)
            canvas = rectOf(*canvasRect);
        else if (resources)
            canvas = QRectF(0, 0, resources->source().width(), resources->source().height());
        if (canvas)
            drawSpotlights(painter, {&annotation}, *canvas);
        break;
    }
    case AnnotationKind::image:
        drawImage(painter, annotation, bounds, resources);
        break;
    case AnnotationKind::curvedArrow:
        drawCurvedArrow(painter, annotation);
        break;
    case AnnotationKind::callout:
        drawCallout(painter, annotation);
        break;
    case AnnotationKind::redact:
        break;
    }
}

} // namespace

void AnnotationDrawing::drawAnnotations(QPainter& painter,
                                        const std::vector<Annotation>& annotations,
                                        const MarkupRenderResources* resources,
                                        const PixelRect& canvasRect, const LoopOptions& options) {
    std::vector<const Annotation*> spotlights;
    for (const Annotation& annotation : annotations)
        if (annotation.kind == AnnotationKind::spotlight)
            spotlights.push_back(&annotation);
    bool spotlightsDrawn = false;
    for (const Annotation& annotation : annotations) {
        if (annotation.kind == AnnotationKind::spotlight) {
            if (!spotlightsDrawn)
                drawSpotlights(painter, spotlights, rectOf(canvasRect));
            spotlightsDrawn = true;
            continue;
        }
        const auto offset = options.translations.find(annotation.id);
        if (annotation.kind == AnnotationKind::pen && offset != options.translations.end()) {
            painter.save();
            painter.translate(offset->second.x, offset->second.y);
            draw(painter, annotation, resources, canvasRect, options.cullOutsideClip);
            painter.restore();
            continue;
        }
        draw(painter, annotation, resources, canvasRect, options.cullOutsideClip);
    }
}

void AnnotationDrawing::draw(QPainter& painter, const Annotation& annotation,
                             const MarkupRenderResources* resources,
                             const std::optional<PixelRect>& canvasRect, bool cullOutsideClip,
                             const SourceViewport* mosaicOverlay) {
    if (annotation.points.empty())
        return;
    const QRectF bounds = rectOf(AnnotationGeometry::bounds(annotation));
    if (cullOutsideClip && outsideClip(annotation, bounds, painter))
        return;
    painter.save();
    painter.setPen(strokePen(annotation));
    painter.setBrush(Qt::NoBrush);
    if (annotation.kind == AnnotationKind::redact) {
        drawRedaction(painter, annotation, bounds, resources, mosaicOverlay);
    } else {
        const auto drawWithOpacity = [&](QPainter& target) {
            if (annotation.opacity != 1)
                target.setOpacity(annotation.opacity);
            drawKind(target, annotation, bounds, resources, canvasRect);
        };
        if (castsShadow(annotation)) {
            const double reach = shadowReach(annotation);
            drawWithShadow(
                painter, annotation.appearance.shadow,
                painter.transform().mapRect(bounds.adjusted(-reach, -reach, reach, reach)),
                [&](QPainter& layer) {
                    layer.setPen(painter.pen());
                    drawWithOpacity(layer);
                });
        } else {
            drawWithOpacity(painter);
        }
    }
    painter.restore();
}

bool AnnotationDrawing::isOutsideClip(const Annotation& annotation, const QPainter& painter) {
    return !annotation.points.empty() &&
           outsideClip(annotation, rectOf(AnnotationGeometry::bounds(annotation)), painter);
}

bool AnnotationDrawing::hitTest(const Annotation& annotation, PixelPoint point, double tolerance,
                                const MarkupRenderResources* resources) {
    if (annotation.kind == AnnotationKind::pen && resources)
        if (const std::optional<QPainterPath> path = resources->penPath(annotation)) {
            const double reach = std::max(tolerance, 0.0) + annotation.lineWidth * 0.5;
            if (!path->boundingRect()
                     .adjusted(-reach, -reach, reach, reach)
                     .contains(pointOf(point)))
                return false;
            QPainterPathStroker stroker;
            stroker.setWidth(2 * reach);
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            stroker.setMiterLimit(2);
            QPainterPath outline = stroker.createStroke(*path);
            outline.setFillRule(Qt::WindingFill);
            return outline.contains(pointOf(point));
        }
    return AnnotationGeometry::hitTest(annotation, point, tolerance);
}

} // namespace vistrel
