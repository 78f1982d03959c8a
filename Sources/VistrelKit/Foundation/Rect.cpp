#include "VistrelKit/Foundation/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel {

namespace {

Rect fromEdges(double minX, double minY, double maxX, double maxY) {
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

Rect Rect::null() {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return Rect(infinity, infinity, 0, 0);
}

bool Rect::isNull() const {
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::isEmpty() const {
    return isNull() || size.width == 0 || size.height == 0;
}

double Rect::width() const {
    return std::abs(size.width);
}

double Rect::height() const {
    return std::abs(size.height);
}

double Rect::minX() const {
    return std::min(origin.x, origin.x + size.width);
}

double Rect::midX() const {
    return minX() + width() / 2;
}

double Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}

double Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}

double Rect::midY() const {
    return minY() + height() / 2;
}

double Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}

Rect Rect::standardized() const {
    if (isNull())
        return *this;
    return Rect(minX(), minY(), width(), height());
}

Rect Rect::integral() const {
    if (isNull())
        return *this;
    return fromEdges(std::floor(minX()), std::floor(minY()), std::ceil(maxX()), std::ceil(maxY()));
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull())
        return *this;
    const Rect inset(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
    return inset.size.width < 0 || inset.size.height < 0 ? null() : inset;
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull())
        return null();
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::max(minY(), other.minY());
    const double top = std::min(maxY(), other.maxY());
    if (right < left || top < bottom)
        return null();
    return fromEdges(left, bottom, right, top);
}

Rect Rect::united(const Rect& other) const {
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    return fromEdges(std::min(minX(), other.minX()), std::min(minY(), other.minY()),
                     std::max(maxX(), other.maxX()), std::max(maxY(), other.maxY()));
}

bool Rect::contains(Point point) const {
    return minX() <= point.x && point.x < maxX() && minY() <= point.y && point.y < maxY();
}

} // namespace vistrel
