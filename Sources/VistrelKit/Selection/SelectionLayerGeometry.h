#pragma once

#include "VistrelKit/Foundation/Rect.h"

#include <QPainterPath>

namespace vistrel {

// The shapes a selection overlay draws, in its own space (points, y upward). `scale` is the
// display's device pixels per point, so 1 / scale is one device pixel.
namespace SelectionLayerGeometry {

// The bounds, then the visible part of the selection; filled with the odd-even rule it covers
// exactly what lies outside the selection.
QPainterPath dimPath(const Rect& bounds, const Rect& selection);
// One device pixel outside the rectangle on every side.
Rect underlay(const Rect& rect, double scale);
// Half a device pixel inside, so a one-device-pixel stroke lies on whole device pixels.
Rect border(const Rect& rect, double scale);
// An open L at each corner, arms a third of the shorter side, at most 9 points.
QPainterPath corners(const Rect& rect);
// The size badge: below the selection when there is room, else inside its bottom edge;
// centred on the visible part and kept 8 points from the view's edges.
Rect badge(const Rect& selection, const Rect& bounds, double textWidth);

} // namespace SelectionLayerGeometry

} // namespace vistrel
