#include "VistrelKit/Selection/SelectionLoupeGeometry.h"

#include <algorithm>
#include <cmath>

namespace vistrel::SelectionLoupeGeometry {

namespace {

double clampUpperWins(double value, double lower, double upper) {
    return std::min(upper, std::max(lower, value));
}

} // namespace

PixelPoint pixel(Point point, const Rect& bounds, PixelSize imageSize) {
    const double column = std::floor((point.x - bounds.minX()) * imageSize.width / bounds.width());
    const double row = std::floor((bounds.maxY() - point.y) * imageSize.height / bounds.height());
    return {clampUpperWins(column, 0, imageSize.width - 1),
            clampUpperWins(row, 0, imageSize.height - 1)};
}

Rect frame(Point point, Size size, const Rect& visible) {
    constexpr double gap = 24;
    double x = point.x + gap;
    if (visible.maxX() < point.x + gap + size.width)
        x = point.x - gap - size.width;
    double y = point.y - gap - size.height;
    if (y < visible.minY())
        y = point.y + gap;
    x = clampUpperWins(x, visible.minX(), visible.maxX() - size.width);
    y = clampUpperWins(y, visible.minY(), visible.maxY() - size.height);
    return Rect(x, y, size.width, size.height);
}

bool isVisible(const Visibility& visibility) {
    return visibility.enabled && visibility.region && visibility.active && !visibility.recording &&
           !visibility.moving;
}

} // namespace vistrel::SelectionLoupeGeometry
