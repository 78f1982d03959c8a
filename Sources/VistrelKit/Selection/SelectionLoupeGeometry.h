#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

namespace vistrel {

// Where the selection loupe looks and where it stands (overlay points, y upward).
namespace SelectionLoupeGeometry {

// The image pixel (top-left origin) under the point, clamped to the image.
PixelPoint pixel(Point point, const Rect& bounds, PixelSize imageSize);
// Right of and below the pointer, flipped left or up where the visible area ends, and kept
// inside it.
Rect frame(Point point, Size size, const Rect& visible);

struct Visibility {
    bool enabled = false;   // the loupe preference
    bool region = false;    // the overlay selects a region
    bool recording = false; // the capture selects a recording target
    bool moving = false;    // the selection is being moved as a whole
    bool active = false;    // this display is the active one
};
bool isVisible(const Visibility& visibility);

} // namespace SelectionLoupeGeometry

} // namespace vistrel
