#include "VistrelKit/Document/AnnotationGeometry.h"

#include "VistrelKit/Output/MarkupGeometry.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel::AnnotationGeometry {

namespace {

using MarkupGeometry::distanceToSegment;
using MarkupGeometry::grownRect;
using MarkupGeometry::rectContains;

bool grownContains(const PixelRect& rect, double amount, PixelPoint point) {
    const std::optional<PixelRect> grown = grownRect(rect, amount);
    return grown && rectContains(*grown, point);
}

PixelRect spannedRect(const std::vector<PixelPoint>& points) {
    if (points.empty())
        return {};
    const auto [minX, maxX] = std::minmax_element(
        points.begin(), points.end(), [](PixelPoint a, PixelPoint b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(
        points.begin(), points.end(), [](PixelPoint a, PixelPoint b) { return a.y < b.y; });
    return {minX->x, minY->y, std::max(maxX->x - minX->x, 1.0), std::max(maxY->y - minY->y, 1.0)};
}

bool isSmoothedPen(const Annotation& annotation) {
    const std::optional<double>& smoothing = annotation.appearance.penSmoothing;
    return annotation.kind == AnnotationKind::pen && smoothing && *smoothing > 0;
}

bool polylineHit(const Annotation& annotation, PixelPoint point, double reach) {
    const std::vector<PixelPoint>& points = annotation.points;
    const auto near = [&](PixelPoint start, PixelPoint end) {
        return distanceToSegment(start, end, point) <= reach;
    };
    for (std::size_t index = 1; index < points.size(); ++index)
        if (near(points[index - 1], points[index]))
            return true;
    if (annotation.kind == AnnotationKind::arrow && !points.empty()) {
        const PixelPoint tip = points.back();
        const double angle = std::atan2(tip.y - points.front().y, tip.x - points.front().x);
        const double headLength = std::max(4 * annotation.lineWidth, 12.0);
        for (const double wing : {angle - std::numbers::pi / 6, angle + std::numbers::pi / 6}) {
            const PixelPoint end{tip.x - headLength * std::cos(wing),
                                 tip.y - headLength * std::sin(wing)};
            if (near(tip, end))
                return true;
        }
    }
    return points.size() == 1 && near(points.front(), points.front());
}

bool rectangleHit(const Annotation& annotation, const PixelRect& rect, PixelPoint point,
                  double reach) {
    if (!grownContains(rect, reach, point))
        return false;
    // An outline is hit only on a band of twice the reach around it.
    return annotation.fillStyle != ShapeFillStyle::outline || !grownContains(rect, -reach, point);
}

bool ellipseHit(const Annotation& annotation, const PixelRect& rect, PixelPoint point,
                double reach) {
    const double a = rect.width / 2;
    const double b = rect.height / 2;
    const double u = (point.x - (rect.x + a)) / a;
    const double v = (point.y - (rect.y + b)) / b;
    double excess = std::hypot(u, v) - 1;
    if (annotation.fillStyle == ShapeFillStyle::outline)
        excess = std::abs(excess);
    return std::min(a, b) * excess <= reach;
}

bool smoothedPenHit(const Annotation& annotation, const PixelRect& rect, PixelPoint point,
                    double reach) {
    // Building and stroking the path is the costly part: reject far points first.
    if (!grownContains(rect, reach, point))
        return false;
    try {
        const auto path =
            MarkupGeometry::smoothedPenPath(annotation.points, *annotation.appearance.penSmoothing);
        if (!path)
            return false;
        // Qt drops a segment of no length, which a round cap still strokes as a dot: a stroke
        // whose points all coincide keeps only its move, and is that dot.
        const PixelPoint start = annotation.points.front();
        if (path->elementCount() == 1 && annotation.points.size() > 1)
            return distanceToSegment(start, start, point) <= reach;
        return MarkupGeometry::strokeContains(*path, point, 2 * reach);
    } catch (const CancellationError&) {
        return false;
    }
}

bool calloutHit(const Annotation& annotation, PixelPoint point, double reach) {
    const TextBackground& background = annotation.appearance.textBackground;
    const PixelRect box = textBounds(annotation);
    if (grownContains(box, reach + background.padding, point))
        return true;
    if (annotation.points.empty())
        return false;
    const PixelPoint anchor = annotation.points.front();
    const std::optional<PixelPoint> connector =
        MarkupGeometry::calloutConnector(anchor, box, background.padding, background.cornerRadius);
    return connector && distanceToSegment(anchor, *connector, point) <= reach;
}

} // namespace

PixelRect bounds(const Annotation& annotation) {
    std::optional<PixelRect> shaped;
    if (annotation.kind == AnnotationKind::callout)
        shaped = MarkupGeometry::calloutBounds(annotation.points);
    else if (annotation.kind == AnnotationKind::curvedArrow)
        shaped = MarkupGeometry::cubicBounds(annotation.points);
    return shaped.value_or(spannedRect(annotation.points));
}

PixelRect textBounds(const Annotation& annotation) {
    if (annotation.kind == AnnotationKind::callout)
        return MarkupGeometry::calloutTextRect(annotation.points).value_or(PixelRect{});
    return bounds(annotation);
}

void translate(Annotation& annotation, double dx, double dy) {
    for (PixelPoint& point : annotation.points) {
        point.x += dx;
        point.y += dy;
    }
}

bool hitTest(const Annotation& annotation, PixelPoint point, double tolerance) {
    const PixelRect rect = bounds(annotation);
    const double reach = std::max(tolerance, 0.0) + annotation.lineWidth * 0.5;
    switch (annotation.kind) {
    case AnnotationKind::text:
    case AnnotationKind::redact:
    case AnnotationKind::number:
    case AnnotationKind::magnifier:
    case AnnotationKind::spotlight:
    case AnnotationKind::image:
        // The tolerance alone: a box is not widened by its line width.
        return grownContains(rect, tolerance, point);
    case AnnotationKind::highlight:
        if (annotation.appearance.highlightStyle == HighlightStyle::rectangle)
            return grownContains(rect, tolerance, point);
        return polylineHit(annotation, point, reach);
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        return polylineHit(annotation, point, reach);
    case AnnotationKind::pen:
        return isSmoothedPen(annotation) ? smoothedPenHit(annotation, rect, point, reach)
                                         : polylineHit(annotation, point, reach);
    case AnnotationKind::rectangle:
        return rectangleHit(annotation, rect, point, reach);
    case AnnotationKind::ellipse:
        return ellipseHit(annotation, rect, point, reach);
    case AnnotationKind::curvedArrow:
        return MarkupGeometry::cubicHit(annotation.points, point, annotation.lineWidth,
                                        annotation.appearance.arrowHead, tolerance);
    case AnnotationKind::callout:
        return calloutHit(annotation, point, reach);
    }
    return false;
}

} // namespace vistrel::AnnotationGeometry
