#pragma once

namespace vistrel {

// A point of screen, display or window geometry: origin at the bottom left of the primary
// display, y upward (image pixels use PixelPoint instead).
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

} // namespace vistrel
