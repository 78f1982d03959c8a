#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"
#include "VistrelKit/Runtime/Result.h"

#include <QPainterPath>

#include <optional>
#include <span>
#include <vector>

namespace vistrel {

// The shapes of curved arrows, callouts and pen strokes, in source pixels (y down), shared by
// drawing, hit testing, bounds and the editor so that they agree to the pixel. A coordinate is
// acceptable when it is finite and at most 1,000,000 in magnitude; bad input gives no result.
namespace MarkupGeometry {

inline constexpr double maximumCoordinate = 1'000'000;
inline constexpr std::size_t maximumPenPoints = 100'000;

// The head of an arrow: the ends of the two barbs and the inner point of a sharp head.
struct ArrowWings {
    PixelPoint left;
    PixelPoint right;
    PixelPoint notch;

    bool operator==(const ArrowWings&) const = default;
};

// Start, two control points bowed to one side of the chord, end: a new curved arrow.
std::vector<PixelPoint> defaultCubic(PixelPoint from, PixelPoint to);

// The box of the curve itself (not of its control points), each side at least 1.
std::optional<PixelRect> cubicBounds(std::span<const PixelPoint> points);
// Flips y to height - y when a height is given, for bottom-left drawing contexts.
std::optional<QPainterPath> cubicPath(std::span<const PixelPoint> points,
                                      std::optional<double> height = std::nullopt);
// Barbs at 30 degrees to the curve's final direction, of length max(4 x line width, 12).
std::optional<ArrowWings> cubicArrowWings(std::span<const PixelPoint> points, double lineWidth);
bool cubicHit(std::span<const PixelPoint> points, PixelPoint at, double lineWidth, ArrowHead head,
              double tolerance);

// A callout is an anchor and the two opposite corners of its text box, the second strictly
// right of and below the first.
std::optional<PixelRect> calloutTextRect(std::span<const PixelPoint> points);
// The text box joined with the anchor.
std::optional<PixelRect> calloutBounds(std::span<const PixelPoint> points);
// Where the connector leaves the padded bubble toward the anchor, kept clear of its rounded
// corners; none while the anchor lies inside the bubble.
std::optional<PixelPoint> calloutConnector(PixelPoint anchor, const PixelRect& textRect,
                                           double padding, double cornerRadius);

// The pen stroke with each interior corner cut at strength / 4 of its segments and rounded
// through the corner. Invalid for 0 or more than 100,000 points, unacceptable coordinates, a
// strength outside 0 to 1 or a height that is not finite. Throws CancellationError when the
// running task is cancelled (checked every 256 points).
Result<QPainterPath, DocumentFailure> smoothedPenPath(std::span<const PixelPoint> points,
                                                      double strength,
                                                      std::optional<double> height = std::nullopt);

// Rectangle and stroke rules shared with the hit testing of annotations.

// Inside, or on the minimum edges (minX <= x < maxX, minY <= y < maxY).
bool rectContains(const PixelRect& rect, PixelPoint point);
// Every edge moved outward by the amount (inward when negative); none when a shrink leaves a
// negative side.
std::optional<PixelRect> grownRect(const PixelRect& rect, double amount);
// The distance from the point to the segment; a segment of no length is its start point.
double distanceToSegment(PixelPoint start, PixelPoint end, PixelPoint point);
// Whether the point lies inside the path stroked with the width, round caps and round joins:
// within half the width of one of its segments or curves. A lone move draws nothing.
bool strokeContains(const QPainterPath& path, PixelPoint point, double width);

} // namespace MarkupGeometry

} // namespace vistrel
