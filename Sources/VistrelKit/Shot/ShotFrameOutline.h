#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vistrel {

// The rounded outline of a shot frame's ring, half a point outside the image, in layer
// coordinates whose y axis points up. The path starts at the middle of the top edge and runs
// counter-clockwise on screen, so a stroke drawn to a fraction f shows the first f of it.
struct ShotFrameOutline {
    static constexpr double maximumRadius = 6.5;

    QRectF imageBounds;
    QRectF rect;
    double radius = 0;
    QPainterPath path;

    ShotFrameOutline() = default;
    explicit ShotFrameOutline(const QRectF& imageBounds);

    double length() const;
    // The outline from its start up to `fraction` of its length (clamped to 0 through 1).
    QPainterPath partialPath(double fraction) const;
    // The fraction of the outline's length, from its start, at which the ray from the centre
    // at `turn` (a fraction of a full turn counter-clockwise from twelve o'clock) meets it.
    double strokeEnd(double turn) const;
};

} // namespace vistrel
