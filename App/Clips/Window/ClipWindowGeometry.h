#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Foundation/Size.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <optional>
#include <vector>

namespace vistrel::ClipWindowGeometry {

constexpr double contentWidth = 560;
constexpr Size minimumContent{480, 280};
constexpr double minimumTrimmingHeight = 360;
constexpr double maximumTrimGrowth = 108;

// The content size for a clip of this pixel size: the preview keeps the clip's shape between
// 200 and 520 points high, above 134 points of controls. Not rounded.
Size contentSize(PixelSize clip);

// Where a window of `size` opens (y up): centred on the point inside the visible frame of the
// first screen whose frame holds it; none when no screen does.
std::optional<Rect> frameNear(Size size, Point center,
                              const std::vector<std::pair<Rect, Rect>>& screenFramesAndVisible);

// How much a window grows for the trim row: what the visible frame has left, at most 108.
double trimGrowth(double windowHeight, double visibleHeight);

} // namespace vistrel::ClipWindowGeometry
