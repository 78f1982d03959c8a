#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Size.h"

namespace vistrel {

// A rectangle of screen, display or window geometry (y upward), with the rules of the other
// platform's rectangles that stored settings and layouts rely on: every measure is that of the
// standardized rectangle, the null rectangle stands for "no rectangle" (an empty intersection,
// an inset past zero) and is ignored by a union.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin, Size size)
        : origin(origin)
        , size(size) {}
    constexpr Rect(double x, double y, double width, double height)
        : origin{x, y}
        , size{width, height} {}

    // Origin at (+inf, +inf), size 0 by 0.
    static Rect null();

    bool isNull() const;
    // Null, or zero wide, or zero high.
    bool isEmpty() const;

    // Never negative.
    double width() const;
    double height() const;
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;

    // The same area with a non-negative width and height.
    Rect standardized() const;
    // The smallest rectangle of whole numbers that holds this one: edges rounded outward.
    Rect integral() const;
    // Every edge moved inward by dx or dy (outward when negative); null when the width or
    // height would become negative.
    Rect insetBy(double dx, double dy) const;
    // Null when the two have no point in common; zero wide or high when they only touch.
    Rect intersection(const Rect& other) const;
    // The smallest rectangle that holds both; a null rectangle adds nothing.
    Rect united(const Rect& other) const;
    // Inside or on the minimum edges: minX <= x < maxX and minY <= y < maxY.
    bool contains(Point point) const;

    bool operator==(const Rect&) const = default;
};

} // namespace vistrel
