#include "App/Capture/Overlay/SelectionLayers.h"

#include "App/Capture/Overlay/SelectionTargets.h"

#include "VistrelKit/Selection/SelectionLayerGeometry.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel {

namespace {

constexpr QColor dimColor(0, 0, 0, 82); // black at 0.32

QRectF widgetRect(const Rect& rect, double viewHeight) {
    return QRectF(rect.minX(), viewHeight - rect.maxY(), rect.width(), rect.height());
}

QRect covering(const Rect& rect, double viewHeight, double margin) {
    return widgetRect(rect, viewHeight).adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

// The thin frame along a rectangle's edges that its strokes can touch.
QRegion edgeBand(const Rect& rect, double viewHeight, double margin) {
    const QRect outer = covering(rect, viewHeight, margin);
    const QRect inner = widgetRect(rect, viewHeight)
                            .adjusted(margin, margin, -margin, -margin)
                            .toAlignedRect()
                            .adjusted(1, 1, -1, -1);
    return inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
}

QRegion strokeRegion(const std::optional<SelectionLayers::Stroke>& stroke, double viewHeight) {
    return stroke ? edgeBand(stroke->rect, viewHeight, stroke->width + 2) : QRegion();
}

QRegion changedStroke(const std::optional<SelectionLayers::Stroke>& before,
                      const std::optional<SelectionLayers::Stroke>& after, double viewHeight) {
    if (before == after)
        return {};
    return strokeRegion(before, viewHeight).united(strokeRegion(after, viewHeight));
}

QPainterPath flipped(const QPainterPath& path, double viewHeight) {
    return QTransform(1, 0, 0, -1, 0, viewHeight).map(path);
}

void strokeRect(QPainter& painter, const SelectionLayers::Stroke& stroke, double viewHeight) {
    painter.setPen(QPen(stroke.color, stroke.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(widgetRect(stroke.rect, viewHeight));
}

} // namespace

QRegion SelectionLayers::changedRegion(const SelectionLayers& before, const SelectionLayers& after,
                                       double viewWidth, double viewHeight) {
    const QRect bounds(0, 0, qCeil(viewWidth), qCeil(viewHeight));
    QRegion region;
    if (before.dimmedSelection.has_value() != after.dimmedSelection.has_value()) {
        region = bounds;
    } else if (before.dimmedSelection != after.dimmedSelection) {
        // Only the pixels that moved into or out of the clear rectangle change.
        region = QRegion(covering(*before.dimmedSelection, viewHeight, 1))
                     .xored(QRegion(covering(*after.dimmedSelection, viewHeight, 1)));
        region += edgeBand(*before.dimmedSelection, viewHeight, 1);
        region += edgeBand(*after.dimmedSelection, viewHeight, 1);
    }
    region += changedStroke(before.underlay, after.underlay, viewHeight);
    region += changedStroke(before.border, after.border, viewHeight);
    region += changedStroke(before.corners, after.corners, viewHeight);
    if (before.handles != after.handles) {
        // The squares reach 3.5 points and their stroke past the edges.
        for (const auto& handles : {before.handles, after.handles})
            if (handles)
                region += edgeBand(handles->rect, viewHeight, 3.5 + handles->strokeWidth + 2);
    }
    if (before.windowHover != after.windowHover) {
        for (const auto& hover : {before.windowHover, after.windowHover})
            if (hover)
                region += covering(hover->rect, viewHeight, hover->borderWidth + 1);
    }
    return region.intersected(bounds);
}

void SelectionLayers::paint(QPainter& painter, const QImage& frozen, const QRegion& area,
                            double viewWidth, double viewHeight) const {
    painter.save();
    painter.setClipRegion(area);
    if (!frozen.isNull()) {
        // Nearest-neighbour both ways: every display pixel stays exact.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const double sx = frozen.width() / viewWidth;
        const double sy = frozen.height() / viewHeight;
        for (const QRect& rect : area) {
            const QRectF source(rect.x() * sx, rect.y() * sy, rect.width() * sx,
                                rect.height() * sy);
            painter.drawImage(QRectF(rect), frozen, source);
        }
    }
    if (windowHover) {
        painter.setPen(QPen(windowHover->border, windowHover->borderWidth));
        painter.setBrush(windowHover->fill);
        const double inset = windowHover->borderWidth / 2;
        painter.drawRect(
            widgetRect(windowHover->rect, viewHeight).adjusted(inset, inset, -inset, -inset));
    }
    if (dimmedSelection) {
        // The odd-even dim path, as the four bands around the clear rectangle: filling
        // rectangles under a clip costs only the clipped pixels, a path all of the bounds.
        const Rect visible = dimmedSelection->intersection(Rect(0, 0, viewWidth, viewHeight));
        if (visible.isNull()) {
            painter.fillRect(QRectF(0, 0, viewWidth, viewHeight), dimColor);
        } else {
            const QRectF clear = widgetRect(visible, viewHeight);
            painter.fillRect(QRectF(0, 0, viewWidth, clear.top()), dimColor);
            painter.fillRect(QRectF(0, clear.bottom(), viewWidth, viewHeight - clear.bottom()),
                             dimColor);
            painter.fillRect(QRectF(0, clear.top(), clear.left(), clear.height()), dimColor);
            painter.fillRect(
                QRectF(clear.right(), clear.top(), viewWidth - clear.right(), clear.height()),
                dimColor);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (underlay)
        strokeRect(painter, *underlay, viewHeight);
    if (border)
        strokeRect(painter, *border, viewHeight);
    if (corners) {
        painter.setPen(QPen(corners->color, corners->width, Qt::SolidLine, Qt::SquareCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(flipped(SelectionLayerGeometry::corners(corners->rect), viewHeight));
    }
    if (handles) {
        painter.setPen(QPen(handles->stroke, handles->strokeWidth));
        painter.setBrush(Qt::white);
        for (const Point point : SelectionTargets::handlePoints(handles->rect))
            painter.drawRect(QRectF(point.x - 3.5, viewHeight - point.y - 3.5, 7, 7));
    }
    painter.restore();
}

} // namespace vistrel
