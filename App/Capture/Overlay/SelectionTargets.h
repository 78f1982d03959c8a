#pragma once

#include "App/Capture/Overlay/SelectionWindow.h"

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <array>
#include <optional>
#include <vector>

namespace vistrel {

// The window-free rules by which an overlay picks its target: windows under the pointer and
// by keyboard, the arrow-key nudges and the pixel sizes it shows.
namespace SelectionTargets {

// A window-list frame (top-left origin over all displays) in global screen points (y upward).
Rect globalFrame(const SelectionWindow& window, double primaryHeight);

// The frontmost window whose frame holds the global point.
std::optional<std::size_t> windowAt(const std::vector<SelectionWindow>& windows, Point global,
                                    double primaryHeight);

// The window Tab (+1) or Shift-Tab (-1) picks among those on the display, wrapping around;
// without a hovered candidate the frontmost (+1) or the backmost (-1). None: no candidate.
std::optional<std::size_t> cycledWindow(const std::vector<SelectionWindow>& windows,
                                        std::optional<std::uint32_t> hoveredWindowID, int direction,
                                        const Rect& displayFrame, double primaryHeight);

// A rectangle of the given size, each side limited to the bounds', centred in the bounds.
Rect centred(const Rect& bounds, double width, double height);

// An arrow key's step: moved inside the bounds, or with `resize` grown from its left and
// bottom edges, never below one device pixel nor past the bounds.
Rect nudged(const Rect& rect, double dx, double dy, bool resize, const Rect& bounds,
            double devicePixel);

// The eight handles of an editable region, anticlockwise from the bottom-left corner (y upward):
// 0 bottom left, 1 bottom middle, 2 bottom right, 3 right middle, 4 top right, 5 top middle,
// 6 top left, 7 left middle.
std::array<Point, 8> handlePoints(const Rect& rect);

// The handle (within 7 points of it) or edge (within 6 points of it) under a point.
std::optional<int> resizeHandle(Point point, const Rect& rect);

// A palette region dragged by (dx, dy): moved inside the bounds without a handle, else the
// handle's edges moved, inside the bounds and never narrower or lower than 1 point.
Rect editedRegion(const Rect& region, std::optional<int> handle, double dx, double dy,
                  const Rect& bounds);

// A recording's size: the longer side at most 3840, both sides even, at least 2.
PixelSize clipOutputSize(PixelSize size);

// A window's capture size: its frame times the scale (at least 1), rounded up.
PixelSize windowOutputSize(const SelectionWindow& window, double scale);

} // namespace SelectionTargets

} // namespace vistrel
