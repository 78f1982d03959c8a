#include "VistrelKit/Shot/ShotFrameOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vistrel {

namespace {

constexpr double pi = std::numbers::pi;

// In y-up coordinates a point at angle a lies at (cx + r cos a, cy + r sin a). QPainterPath
// measures arcs on a y-down screen, so negated angles give the y-up ones.
void arc(QPainterPath& path, QPointF center, double radius, double from, double sweep) {
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -from * 180 / pi, -sweep * 180 / pi);
}

double angleAround(QPointF point, QPointF center) {
    const double angle = std::atan2(point.y() - center.y(), point.x() - center.x());
    return angle < 0 ? angle + 2 * pi : angle;
}

// The outline as its nine pieces, in path order: straight runs and quarter arcs.
struct Piece {
    bool isArc = false;
    QPointF from; // a run's start
    QPointF to;   // a run's end
    QPointF center;
    double startAngle = 0;
    double length = 0;
};

std::vector<Piece> pieces(const QRectF& rect, double r) {
    const double minX = rect.left();
    const double maxX = rect.right();
    const double minY = rect.top(); // y up: top() is the smallest y
    const double maxY = rect.bottom();
    const double midX = rect.center().x();
    const auto run = [](QPointF from, QPointF to) {
        return Piece{false, from, to, {}, 0, std::hypot(to.x() - from.x(), to.y() - from.y())};
    };
    const auto corner = [r](QPointF center, double startAngle) {
        return Piece{true, {}, {}, center, startAngle, r * pi / 2};
    };
    return {
        run({midX, maxY}, {minX + r, maxY}),     corner({minX + r, maxY - r}, pi / 2),
        run({minX, maxY - r}, {minX, minY + r}), corner({minX + r, minY + r}, pi),
        run({minX + r, minY}, {maxX - r, minY}), corner({maxX - r, minY + r}, 3 * pi / 2),
        run({maxX, minY + r}, {maxX, maxY - r}), corner({maxX - r, maxY - r}, 0),
        run({maxX - r, maxY}, {midX, maxY}),
    };
}

QPainterPath pathOf(const QRectF& rect, double r, double upTo, bool close) {
    QPainterPath path(QPointF(rect.center().x(), rect.bottom()));
    double left = upTo;
    for (const Piece& piece : pieces(rect, r)) {
        if (left <= 0) {
            break;
        }
        const double share = piece.length > 0 ? std::min(left / piece.length, 1.0) : 1.0;
        if (piece.isArc) {
            arc(path, piece.center, r, piece.startAngle, share * pi / 2);
        } else {
            path.lineTo(piece.from + (piece.to - piece.from) * share);
        }
        left -= piece.length;
    }
    if (close) {
        path.closeSubpath();
    }
    return path;
}

} // namespace

ShotFrameOutline::ShotFrameOutline(const QRectF& bounds)
    : imageBounds(bounds)
    , rect(bounds.adjusted(-0.5, -0.5, 0.5, 0.5))
    , radius(std::min({maximumRadius, rect.width() / 2, rect.height() / 2}))
    , path(pathOf(rect, radius, length(), true)) {
}

double ShotFrameOutline::length() const {
    const double straight = 2 * (rect.width() - 2 * radius) + 2 * (rect.height() - 2 * radius);
    return straight + 2 * pi * radius;
}

QPainterPath ShotFrameOutline::partialPath(double fraction) const {
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    return clamped >= 1 ? path : pathOf(rect, radius, clamped * length(), false);
}

double ShotFrameOutline::strokeEnd(double turn) const {
    if (!(turn > 0)) {
        return 0;
    }
    if (turn >= 1) {
        return 1;
    }
    const double theta = 2 * pi * turn;
    const double sinT = std::sin(theta);
    const double cosT = std::cos(theta);
    const double w = rect.width();
    const double h = rect.height();
    const double r = radius;
    // Where the ray leaves the rounded rectangle, by bisection on its signed distance.
    double low = 0;
    double high = std::hypot(w / 2, h / 2);
    for (int step = 0; step < 40; ++step) {
        const double m = (low + high) / 2;
        const double qx = r + std::abs(m * sinT) - w / 2;
        const double qy = r + std::abs(m * cosT) - h / 2;
        const double distance =
            std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
        (distance > r ? high : low) = m;
    }
    const double d = low;
    const QPointF center = rect.center();
    const QPointF p(center.x() - d * sinT, center.y() + d * cosT);

    const double minX = rect.left();
    const double maxX = rect.right();
    const double minY = rect.top();
    const double maxY = rect.bottom();
    const double sw = w - 2 * r;
    const double sh = h - 2 * r;
    const double q = r * pi / 2;
    const double total = 4 * q + 2 * sw + 2 * sh;
    const double half = w / 2 - r;
    double s = 0;
    if (p.x() < minX + r && p.y() > maxY - r) {
        s = half + r * (angleAround(p, {minX + r, maxY - r}) - pi / 2);
    } else if (p.x() < minX + r && p.y() < minY + r) {
        s = half + q + sh + r * (angleAround(p, {minX + r, minY + r}) - pi);
    } else if (p.x() > maxX - r && p.y() < minY + r) {
        s = half + 2 * q + sh + sw + r * (angleAround(p, {maxX - r, minY + r}) - 3 * pi / 2);
    } else if (p.x() > maxX - r && p.y() > maxY - r) {
        s = sw + half + 3 * q + 2 * sh + r * angleAround(p, {maxX - r, maxY - r});
    } else if (p.y() >= maxY - 0.0001) {
        s = p.x() <= center.x() ? center.x() - p.x() : total - (p.x() - center.x());
    } else if (p.x() <= minX + 0.0001) {
        s = half + q + (maxY - r - p.y());
    } else if (p.y() <= minY + 0.0001) {
        s = half + 2 * q + sh + (p.x() - minX - r);
    } else {
        s = half + 3 * q + sh + sw + (p.y() - minY - r);
    }
    return total > 0 ? std::clamp(s / total, 0.0, 1.0) : 0;
}

} // namespace vistrel
