#pragma once

namespace vistrel {

// A width and height of screen, display or window geometry; either may be negative, which a
// Rect reads as extending to the left or downward from its origin.
struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

} // namespace vistrel
