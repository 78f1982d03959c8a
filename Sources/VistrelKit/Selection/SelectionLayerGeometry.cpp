#include "VistrelKit/Selection/SelectionLayerGeometry.h"

#include <QRectF>

#include <algorithm>

namespace vistrel::SelectionLayerGeometry {

namespace {

QRectF qtRect(const Rect& rect) {
    return rect.isNull() ? QRectF() : QRectF(rect.minX(), rect.minY(), rect.width(), rect.height());
}

void addMark(QPainterPath& path, QPointF from, QPointF corner, QPointF to) {
    path.moveTo(from);
    path.lineTo(corner);
    path.lineTo(to);
}

} // namespace

QPainterPath dimPath(const Rect& bounds, const Rect& selection) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(qtRect(bounds));
    path.addRect(qtRect(selection.intersection(bounds)));
    return path;
}

Rect underlay(const Rect& rect, double scale) {
    return rect.insetBy(-1 / scale, -1 / scale);
}

Rect border(const Rect& rect, double scale) {
    return rect.insetBy(0.5 / scale, 0.5 / scale);
}

QPainterPath corners(const Rect& rect) {
    const double arm = std::min(std::min(rect.width(), rect.height()) / 3, 9.0);
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    QPainterPath path;
    addMark(path, {minX, minY + arm}, {minX, minY}, {minX + arm, minY});
    addMark(path, {maxX, minY + arm}, {maxX, minY}, {maxX - arm, minY});
    addMark(path, {minX, maxY - arm}, {minX, maxY}, {minX + arm, maxY});
    addMark(path, {maxX, maxY - arm}, {maxX, maxY}, {maxX - arm, maxY});
    return path;
}

Rect badge(const Rect& selection, const Rect& bounds, double textWidth) {
    constexpr double height = 25, gap = 7, inset = 8;
    const Rect visible = selection.intersection(bounds);
    const double width = textWidth + 18;
    double y = visible.minY() >= 37
                   ? visible.minY() - height - gap
                   : std::min(visible.minY() + inset, bounds.maxY() - height - inset);
    y = std::max(y, inset);
    double x = std::max(visible.midX() - width / 2, inset);
    x = std::min(x, bounds.maxX() - width - inset);
    return Rect(x, y, width, height);
}

} // namespace vistrel::SelectionLayerGeometry
