#include "VistrelKit/Recognition/TextRecognitionGeometry.h"

#include <algorithm>
#include <cmath>

namespace vistrel::TextRecognitionGeometry {

namespace {

bool isFinite(double x, double y, double width, double height) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}

} // namespace

Result<PixelRect, DocumentFailure> region(const std::optional<PixelRect>& region,
                                          PixelSize imageSize) {
    const double imageWidth = double(imageSize.width);
    const double imageHeight = double(imageSize.height);
    if (!region)
        return PixelRect{0, 0, imageWidth, imageHeight};
    const PixelRect& wanted = *region;
    if (!isFinite(wanted.x, wanted.y, wanted.width, wanted.height) || !(wanted.width > 0) ||
        !(wanted.height > 0))
        return failure(DocumentFailure::invalid);
    const double left = std::max(std::floor(wanted.x), 0.0);
    const double top = std::max(std::floor(wanted.y), 0.0);
    const double right = std::min(std::ceil(wanted.x + wanted.width), imageWidth);
    const double bottom = std::min(std::ceil(wanted.y + wanted.height), imageHeight);
    if (!(right > left) || !(bottom > top))
        return failure(DocumentFailure::invalid);
    return PixelRect{left, top, right - left, bottom - top};
}

std::optional<Bounds> bounds(const Rect& box, PixelSize imageSize, const PixelRect& sourceRect) {
    if (imageSize.width < 1 || imageSize.height < 1 ||
        !isFinite(box.origin.x, box.origin.y, box.size.width, box.size.height) ||
        !(box.size.width > 0) || !(box.size.height > 0))
        return std::nullopt;
    const Rect clipped = box.intersection(Rect(0, 0, 1, 1));
    if (clipped.isEmpty())
        return std::nullopt;
    const double width = double(imageSize.width);
    const double height = double(imageSize.height);
    const PixelRect output{clipped.minX() * width, (1 - clipped.maxY()) * height,
                           clipped.width() * width, clipped.height() * height};
    return Bounds{output, PixelRect{output.x + sourceRect.x, output.y + sourceRect.y, output.width,
                                    output.height}};
}

} // namespace vistrel::TextRecognitionGeometry
