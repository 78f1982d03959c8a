#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <functional>
#include <optional>

namespace vistrel {

// The geometry of drawing and reshaping annotations on the canvas, in source pixels.
namespace DraftGeometry {

// Handle numbers of a rectangle: 0 top-left, 1 top-middle, 2 top-right, 3 right-middle,
// 4 bottom-right, 5 bottom-middle, 6 bottom-left, 7 left-middle; 8 is a callout's tail.
inline constexpr int calloutTailHandle = 8;
std::array<QPointF, 8> handles(const QRectF& rect);
// The first handle within `tolerance` of the point (straight-line distance).
std::optional<int> handleAt(const QRectF& rect, PixelPoint point, double tolerance);

// The point at the pointer's distance from the anchor, at the nearest multiple of 45 degrees.
PixelPoint snapped45(PixelPoint anchor, PixelPoint pointer);

// The rectangle dragged from `from` to `to`, `from` staying a corner; with a usable ratio
// (width / height) the larger extent wins. Never below 1 x 1.
QRectF rectFromTo(PixelPoint from, PixelPoint to, std::optional<double> ratio);

// The rectangle after dragging handle `handle` to the point: free edges stop one pixel short of
// the opposite edge; with a ratio, corners keep the opposite corner and edge middles the
// opposite edge and the centre line.
QRectF resized(const QRectF& rect, int handle, PixelPoint to, std::optional<double> ratio);

// Whole pixels outward: origin down, far edges up.
QRectF widenedToPixels(const QRectF& rect);

// Round badges and round lenses keep a 1:1 shape.
bool isCircular(const Annotation& annotation);

// Fits `annotation` (a copy of `original`) into the target rectangle. A text's font follows
// the height with `scaleText`, else it keeps its size and wraps at the new width; `fitText`
// then refits a text or callout box to its text.
void resizeAnnotation(Annotation& annotation, const Annotation& original, QRectF target,
                      bool scaleText, const std::function<void(Annotation&)>& fitText);

// The point kept on a real pixel of an image of the size.
PixelPoint clampedSample(PixelPoint point, PixelSize size);

// Rounding of halves away from zero, as the editor rounds everywhere.
double roundHalfAway(double value);

} // namespace DraftGeometry

} // namespace vistrel
