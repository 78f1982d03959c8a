#include "VistrelKit/Editing/DraftGeometry.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/CanvasSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel::DraftGeometry {

namespace {

constexpr double maximumRatioLength = 32'768;

bool onLeft(int h) {
    return h == 0 || h == 6 || h == 7;
}
bool onRight(int h) {
    return h == 2 || h == 3 || h == 4;
}
bool onTop(int h) {
    return h == 0 || h == 1 || h == 2;
}
bool onBottom(int h) {
    return h == 4 || h == 5 || h == 6;
}
bool isCorner(int h) {
    return h == 0 || h == 2 || h == 4 || h == 6;
}

bool usable(std::optional<double> ratio) {
    return ratio && std::isfinite(*ratio) && *ratio > 0;
}

QRectF freeResize(const QRectF& r, int h, PixelPoint p) {
    if (h < 0 || h > 7)
        return r;
    const double left = onLeft(h) ? std::min(p.x, r.right() - 1) : r.left();
    const double right = onRight(h) ? std::max(p.x, left + 1) : r.right();
    const double top = onTop(h) ? std::min(p.y, r.bottom() - 1) : r.top();
    const double bottom = onBottom(h) ? std::max(p.y, top + 1) : r.bottom();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

double ratioLength(double length) {
    return std::clamp(length, 1.0, maximumRatioLength);
}

} // namespace

double roundHalfAway(double value) {
    return std::round(value);
}

std::array<QPointF, 8> handles(const QRectF& r) {
    const QPointF c = r.center();
    return {QPointF(r.left(), r.top()),     QPointF(c.x(), r.top()),
            QPointF(r.right(), r.top()),    QPointF(r.right(), c.y()),
            QPointF(r.right(), r.bottom()), QPointF(c.x(), r.bottom()),
            QPointF(r.left(), r.bottom()),  QPointF(r.left(), c.y())};
}

std::optional<int> handleAt(const QRectF& rect, PixelPoint point, double tolerance) {
    const auto points = handles(rect);
    for (int index = 0; index < 8; ++index)
        if (std::hypot(points[index].x() - point.x, points[index].y() - point.y) <= tolerance)
            return index;
    return std::nullopt;
}

PixelPoint snapped45(PixelPoint anchor, PixelPoint pointer) {
    const double length = std::hypot(pointer.x - anchor.x, pointer.y - anchor.y);
    const double step = std::numbers::pi / 4;
    const double angle =
        roundHalfAway(std::atan2(pointer.y - anchor.y, pointer.x - anchor.x) / step) * step;
    return {anchor.x + length * std::cos(angle), anchor.y + length * std::sin(angle)};
}

QRectF rectFromTo(PixelPoint from, PixelPoint to, std::optional<double> ratio) {
    double dx = to.x - from.x;
    double dy = to.y - from.y;
    if (usable(ratio)) {
        const auto sign = [](double value) { return value < 0 ? -1.0 : 1.0; };
        if (std::abs(dx) / std::max(std::abs(dy), 0.0001) > *ratio)
            dy = std::abs(dx) / *ratio * sign(dy);
        else
            dx = std::abs(dy) * *ratio * sign(dx);
    }
    return QRectF(std::min(from.x, from.x + dx), std::min(from.y, from.y + dy),
                  std::max(std::abs(dx), 1.0), std::max(std::abs(dy), 1.0));
}

QRectF resized(const QRectF& r, int h, PixelPoint p, std::optional<double> ratio) {
    if (!usable(ratio))
        return freeResize(r, h, p);
    const double k = *ratio;
    if (isCorner(h)) {
        const PixelPoint anchor{h == 0 || h == 6 ? r.right() : r.left(),
                                h == 0 || h == 2 ? r.bottom() : r.top()};
        return rectFromTo(anchor, p, k);
    }
    const QPointF c = r.center();
    switch (h) {
    case 1: {
        const double height = ratioLength(r.bottom() - p.y);
        const double width = height * k;
        return QRectF(c.x() - width / 2, r.bottom() - height, width, height);
    }
    case 5: {
        const double height = ratioLength(p.y - r.top());
        const double width = height * k;
        return QRectF(c.x() - width / 2, r.top(), width, height);
    }
    case 7: {
        const double width = ratioLength(r.right() - p.x);
        const double height = width / k;
        return QRectF(r.right() - width, c.y() - height / 2, width, height);
    }
    case 3: {
        const double width = ratioLength(p.x - r.left());
        const double height = width / k;
        return QRectF(r.left(), c.y() - height / 2, width, height);
    }
    default:
        return freeResize(r, h, p);
    }
}

QRectF widenedToPixels(const QRectF& r) {
    const double left = std::floor(r.left());
    const double top = std::floor(r.top());
    return QRectF(left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top);
}

bool isCircular(const Annotation& annotation) {
    return (annotation.kind == AnnotationKind::number ||
            annotation.kind == AnnotationKind::magnifier) &&
           annotation.appearance.badgeShape == BadgeShape::circle;
}

void resizeAnnotation(Annotation& annotation, const Annotation& original, QRectF target,
                      bool scaleText, const std::function<void(Annotation&)>& fitText) {
    const bool callout = original.kind == AnnotationKind::callout;
    const QRectF reference = toQRectF(callout ? AnnotationGeometry::textBounds(original)
                                              : AnnotationGeometry::bounds(original));
    if (isCircular(original)) {
        const bool widthLeads = std::abs(target.width() - reference.width()) >=
                                std::abs(target.height() - reference.height());
        const double side = std::max(widthLeads ? target.width() : target.height(), 1.0);
        target = QRectF(target.topLeft(), QSizeF(side, side));
    }
    if (callout && !original.points.empty()) {
        annotation.points = {original.points.front(),
                             {target.left(), target.top()},
                             {target.right(), target.bottom()}};
    } else {
        annotation.points.clear();
        for (const PixelPoint& q : original.points)
            annotation.points.push_back({target.left() + target.width() * (q.x - reference.left()) /
                                                             std::max(reference.width(), 1.0),
                                         target.top() + target.height() * (q.y - reference.top()) /
                                                            std::max(reference.height(), 1.0)});
    }
    if (original.kind != AnnotationKind::text && !callout)
        return;
    if (scaleText) {
        const double factor =
            reference.height() < 1 ? target.height() : target.height() / reference.height();
        annotation.fontSize = std::clamp(original.fontSize * factor, 4.0, 2048.0);
    } else {
        annotation.appearance.autoWidth = false;
    }
    if (fitText)
        fitText(annotation);
}

PixelPoint clampedSample(PixelPoint point, PixelSize size) {
    return {std::clamp(point.x, 0.0, std::max(0.0, double(size.width - 1))),
            std::clamp(point.y, 0.0, std::max(0.0, double(size.height - 1)))};
}

} // namespace vistrel::DraftGeometry
