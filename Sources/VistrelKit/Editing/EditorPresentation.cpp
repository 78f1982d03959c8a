#include "VistrelKit/Editing/EditorPresentation.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {
// The window's chrome around the canvas: 12 points either side, tool and context bars above.
constexpr double horizontalChrome = 24;
constexpr double verticalChrome = 123;
constexpr double bottomMargin = 12;

bool isPositive(double value) {
    return std::isfinite(value) && value > 0;
}
} // namespace

EditorPresentation EditorPresentation::make(const Rect& imageFrame, const PixelRect& outputRect,
                                            const Rect& visibleFrame, Size minimumSize) {
    const double imageWidth = imageFrame.size.width;
    const double zoom = isPositive(imageWidth) && isPositive(outputRect.width)
                            ? imageWidth / outputRect.width
                            : 1.0;
    const double width =
        std::min(std::max(imageWidth + horizontalChrome, minimumSize.width), visibleFrame.width());
    const double height =
        std::min(std::max(imageFrame.size.height + verticalChrome, minimumSize.height),
                 visibleFrame.height());
    const double midX = imageFrame.origin.x + imageWidth / 2;
    const double midY = imageFrame.origin.y + imageFrame.size.height / 2;
    double x = std::max(midX - width * 0.5, visibleFrame.minX());
    x = std::min(x, visibleFrame.maxX() - width);
    double y = std::max(midY - (height - verticalChrome) * 0.5 - bottomMargin, visibleFrame.minY());
    y = std::min(y, visibleFrame.maxY() - height);
    return {zoom, Rect(x, y, width, height)};
}

} // namespace vistrel
