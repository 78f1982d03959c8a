#include "VistrelKit/Output/MarkupGeometry.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vistrel::MarkupGeometry {

namespace {

constexpr double shortestDirection = 0.000001;
constexpr double maximumBend = 160;
constexpr std::size_t cancellationInterval = 256;
// Curves are split until their control points lie this close to the chord.
constexpr double flatness = 0.001;
constexpr int maximumSplits = 24;

QPointF qt(PixelPoint point) {
    return {point.x, point.y};
}

PixelPoint pixel(QPointF point) {
    return {point.x(), point.y()};
}

bool isAcceptable(double coordinate) {
    return std::isfinite(coordinate) && std::abs(coordinate) <= maximumCoordinate;
}

bool isAcceptable(PixelPoint point) {
    return isAcceptable(point.x) && isAcceptable(point.y);
}

bool allAcceptable(std::span<const PixelPoint> points) {
    return std::all_of(points.begin(), points.end(),
                       [](PixelPoint point) { return isAcceptable(point); });
}

bool isCurve(std::span<const PixelPoint> points) {
    return points.size() == 4 && allAcceptable(points);
}

bool isCallout(std::span<const PixelPoint> points) {
    return points.size() == 3 && allAcceptable(points) && points[1].x < points[2].x &&
           points[1].y < points[2].y;
}

double length(PixelPoint vector) {
    return std::hypot(vector.x, vector.y);
}

PixelPoint difference(PixelPoint from, PixelPoint to) {
    return {to.x - from.x, to.y - from.y};
}

// The distance from the point to the rectangle spanned by the points; 0 inside.
double distanceToBox(std::span<const QPointF> corners, PixelPoint point) {
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& corner : corners) {
        minX = std::min(minX, corner.x());
        maxX = std::max(maxX, corner.x());
        minY = std::min(minY, corner.y());
        maxY = std::max(maxY, corner.y());
    }
    const double dx = std::max({minX - point.x, 0.0, point.x - maxX});
    const double dy = std::max({minY - point.y, 0.0, point.y - maxY});
    return std::hypot(dx, dy);
}

// A cubic lies inside the hull of its control points, so a point far from their box is far
// from the curve; otherwise the curve is split until each half is as good as its chord.
bool cubicWithin(const std::array<QPointF, 4>& curve, PixelPoint point, double radius, int splits) {
    if (distanceToBox(curve, point) > radius)
        return false;
    const PixelPoint start = pixel(curve[0]);
    const PixelPoint end = pixel(curve[3]);
    const bool flat = distanceToSegment(start, end, pixel(curve[1])) <= flatness &&
                      distanceToSegment(start, end, pixel(curve[2])) <= flatness;
    if (flat || splits == maximumSplits)
        return distanceToSegment(start, end, point) <= radius;
    const QPointF a = (curve[0] + curve[1]) / 2;
    const QPointF b = (curve[1] + curve[2]) / 2;
    const QPointF c = (curve[2] + curve[3]) / 2;
    const QPointF ab = (a + b) / 2;
    const QPointF bc = (b + c) / 2;
    const QPointF middle = (ab + bc) / 2;
    return cubicWithin({curve[0], a, ab, middle}, point, radius, splits + 1) ||
           cubicWithin({middle, bc, c, curve[3]}, point, radius, splits + 1);
}

// Not std::clamp: with a radius of half the side, rounding can leave the low end one unit in
// the last place above the high end, which std::clamp does not allow.
double clearOfCorners(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

QPointF polar(PixelPoint origin, double distance, double angle) {
    return {origin.x - distance * std::cos(angle), origin.y - distance * std::sin(angle)};
}

} // namespace

std::vector<PixelPoint> defaultCubic(PixelPoint from, PixelPoint to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double distance = std::hypot(dx, dy);
    if (!(distance > 0))
        return {from, from, to, to};
    const double bend = std::min(0.22 * distance, maximumBend);
    const double normalX = -dy / distance;
    const double normalY = dx / distance;
    return {from,
            {from.x + dx / 3 + bend * normalX, from.y + dy / 3 + bend * normalY},
            {from.x + 2 * dx / 3 + bend * normalX, from.y + 2 * dy / 3 + bend * normalY},
            to};
}

std::optional<PixelRect> cubicBounds(std::span<const PixelPoint> points) {
    const std::optional<QPainterPath> path = cubicPath(points);
    if (!path)
        return std::nullopt;
    // QPainterPath bounds a curve by its extrema, not by its control points.
    const QRectF box = path->boundingRect();
    return PixelRect{box.x(), box.y(), std::max(box.width(), 1.0), std::max(box.height(), 1.0)};
}

std::optional<QPainterPath> cubicPath(std::span<const PixelPoint> points,
                                      std::optional<double> height) {
    if (!isCurve(points) || (height && !std::isfinite(*height)))
        return std::nullopt;
    const auto place = [&](PixelPoint point) {
        return QPointF(point.x, height ? *height - point.y : point.y);
    };
    QPainterPath path(place(points[0]));
    path.cubicTo(place(points[1]), place(points[2]), place(points[3]));
    return path;
}

std::optional<ArrowWings> cubicArrowWings(std::span<const PixelPoint> points, double lineWidth) {
    if (!isCurve(points) || !std::isfinite(lineWidth) || lineWidth < 0.5 || lineWidth > 1024)
        return std::nullopt;
    const PixelPoint tip = points[3];
    std::optional<PixelPoint> direction;
    for (const int from : {2, 1, 0}) {
        const PixelPoint candidate = difference(points[from], tip);
        if (length(candidate) > shortestDirection) {
            direction = candidate;
            break;
        }
    }
    if (!direction)
        return std::nullopt;
    const double angle = std::atan2(direction->y, direction->x);
    const double barb = std::max(4 * lineWidth, 12.0);
    constexpr double spread = std::numbers::pi / 6;
    return ArrowWings{pixel(polar(tip, barb, angle - spread)),
                      pixel(polar(tip, barb, angle + spread)),
                      pixel(polar(tip, 0.65 * barb, angle))};
}

bool cubicHit(std::span<const PixelPoint> points, PixelPoint at, double lineWidth, ArrowHead head,
              double tolerance) {
    if (!std::isfinite(tolerance) || tolerance < 0 || !isCurve(points))
        return false;
    const std::optional<ArrowWings> wings = cubicArrowWings(points, lineWidth);
    if (!wings)
        return false;
    const double band = (0.5 * lineWidth + tolerance) * 2;
    if (strokeContains(*cubicPath(points), at, band))
        return true;

    QPainterPath headPath(qt(wings->left));
    headPath.lineTo(qt(points[3]));
    headPath.lineTo(qt(wings->right));
    if (head == ArrowHead::open)
        return strokeContains(headPath, at, band);
    if (head == ArrowHead::sharp)
        headPath.lineTo(qt(wings->notch));
    headPath.closeSubpath();
    headPath.setFillRule(Qt::WindingFill);
    return headPath.contains(qt(at)) || strokeContains(headPath, at, 2 * tolerance);
}

std::optional<PixelRect> calloutTextRect(std::span<const PixelPoint> points) {
    if (!isCallout(points))
        return std::nullopt;
    return PixelRect{points[1].x, points[1].y, points[2].x - points[1].x,
                     points[2].y - points[1].y};
}

std::optional<PixelRect> calloutBounds(std::span<const PixelPoint> points) {
    if (!isCallout(points))
        return std::nullopt;
    const PixelPoint anchor = points[0];
    const double minX = std::min(points[1].x, anchor.x);
    const double minY = std::min(points[1].y, anchor.y);
    const double maxX = std::max(points[2].x, anchor.x);
    const double maxY = std::max(points[2].y, anchor.y);
    return PixelRect{minX, minY, maxX - minX, maxY - minY};
}

std::optional<PixelPoint> calloutConnector(PixelPoint anchor, const PixelRect& textRect,
                                           double padding, double cornerRadius) {
    const bool finite = std::isfinite(textRect.x) && std::isfinite(textRect.y) &&
                        std::isfinite(textRect.width) && std::isfinite(textRect.height) &&
                        std::isfinite(padding) && std::isfinite(cornerRadius);
    if (!isAcceptable(anchor) || !finite || !(textRect.width > 0) || !(textRect.height > 0) ||
        padding < 0 || cornerRadius < 0)
        return std::nullopt;
    const PixelRect bubble = *grownRect(textRect, padding);
    if (rectContains(bubble, anchor))
        return std::nullopt;

    const double halfWidth = bubble.width / 2;
    const double halfHeight = bubble.height / 2;
    const PixelPoint middle{bubble.x + halfWidth, bubble.y + halfHeight};
    const double dx = anchor.x - middle.x;
    const double dy = anchor.y - middle.y;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    const double tx = dx == 0 ? unbounded : halfWidth / std::abs(dx);
    const double ty = dy == 0 ? unbounded : halfHeight / std::abs(dy);
    const double t = std::min(tx, ty);
    const double radius = std::min(cornerRadius, std::min(bubble.width, bubble.height) / 2);
    const PixelPoint exit{middle.x + t * dx, middle.y + t * dy};
    // Slide the point along its edge until it is clear of the rounded corners.
    if (tx >= ty)
        return PixelPoint{
            clearOfCorners(exit.x, bubble.x + radius, bubble.x + bubble.width - radius), exit.y};
    return PixelPoint{exit.x,
                      clearOfCorners(exit.y, bubble.y + radius, bubble.y + bubble.height - radius)};
}

Result<QPainterPath, DocumentFailure>
smoothedPenPath(std::span<const PixelPoint> points, double strength, std::optional<double> height) {
    checkCancellation();
    if (points.empty() || points.size() > maximumPenPoints || !allAcceptable(points) ||
        !std::isfinite(strength) || strength < 0 || strength > 1 ||
        (height && !std::isfinite(*height)))
        return failure(DocumentFailure::invalid);
    const auto place = [&](double x, double y) { return QPointF(x, height ? *height - y : y); };
    const auto toward = [](PixelPoint corner, PixelPoint neighbour, double share) {
        return PixelPoint{corner.x + share * (neighbour.x - corner.x),
                          corner.y + share * (neighbour.y - corner.y)};
    };

    QPainterPath path(place(points[0].x, points[0].y));
    const double cut = strength / 4;
    const std::size_t last = points.size() - 1;
    for (std::size_t i = 1; i <= last; ++i) {
        if (i % cancellationInterval == 0)
            checkCancellation();
        const PixelPoint corner = points[i];
        if (strength == 0 || i == last) {
            path.lineTo(place(corner.x, corner.y));
            continue;
        }
        const PixelPoint before = toward(corner, points[i - 1], cut);
        const PixelPoint after = toward(corner, points[i + 1], cut);
        path.lineTo(place(before.x, before.y));
        path.quadTo(place(corner.x, corner.y), place(after.x, after.y));
    }
    checkCancellation();
    return path;
}

bool rectContains(const PixelRect& rect, PixelPoint point) {
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

std::optional<PixelRect> grownRect(const PixelRect& rect, double amount) {
    const double width = rect.width + 2 * amount;
    const double height = rect.height + 2 * amount;
    if (width < 0 || height < 0)
        return std::nullopt;
    return PixelRect{rect.x - amount, rect.y - amount, width, height};
}

double distanceToSegment(PixelPoint start, PixelPoint end, PixelPoint point) {
    const PixelPoint d = difference(start, end);
    const PixelPoint offset = difference(start, point);
    const double squaredLength = d.x * d.x + d.y * d.y;
    double t = 0;
    if (squaredLength > 0) {
        t = (offset.x * d.x + offset.y * d.y) / squaredLength;
        t = !(t >= 0) ? 0 : std::min(t, 1.0);
    }
    return std::hypot(offset.x - t * d.x, offset.y - t * d.y);
}

bool strokeContains(const QPainterPath& path, PixelPoint point, double width) {
    const double radius = width / 2;
    QPointF current;
    for (int index = 0; index < path.elementCount(); ++index) {
        const QPainterPath::Element element = path.elementAt(index);
        if (element.isCurveTo()) {
            // A curve is its first control point followed by two data elements.
            const std::array<QPointF, 4> curve = {current, element, path.elementAt(index + 1),
                                                  path.elementAt(index + 2)};
            if (cubicWithin(curve, point, radius, 0))
                return true;
            current = curve[3];
            index += 2;
            continue;
        }
        if (element.isLineTo() &&
            distanceToSegment(pixel(current), pixel(element), point) <= radius)
            return true;
        current = element;
    }
    return false;
}

} // namespace vistrel::MarkupGeometry
