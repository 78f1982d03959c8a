#include "VistrelKit/Document/ImagePreviewGeometry.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

ImagePreviewGeometry::ImagePreviewGeometry(PixelSize pixels, const Rect& viewport)
    : pixels(pixels) {
    if (!hasPixels() || !(viewport.size.width > 0) || !(viewport.size.height > 0))
        return;
    const double width = static_cast<double>(pixels.width);
    const double height = static_cast<double>(pixels.height);
    const double scale = std::min(viewport.size.width / width, viewport.size.height / height);
    const double shownWidth = width * scale;
    const double shownHeight = height * scale;
    imageRect = Rect(viewport.midX() - shownWidth * 0.5, viewport.midY() - shownHeight * 0.5,
                     shownWidth, shownHeight);
}

std::optional<PixelRect> ImagePreviewGeometry::selection(Point from, Point to) const {
    const bool finite = std::isfinite(from.x) && std::isfinite(from.y) && std::isfinite(to.x) &&
                        std::isfinite(to.y);
    if (imageRect.isEmpty() || !finite)
        return std::nullopt;
    const Rect dragged(std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x),
                       std::abs(to.y - from.y));
    const Rect shown = dragged.intersection(imageRect);
    if (shown.isNull() || !(shown.width() > 1) || !(shown.height() > 1))
        return std::nullopt;
    const double width = static_cast<double>(pixels.width);
    const double height = static_cast<double>(pixels.height);
    const PixelRect picked{(shown.minX() - imageRect.minX()) / imageRect.width() * width,
                           (shown.minY() - imageRect.minY()) / imageRect.height() * height,
                           shown.width() / imageRect.width() * width,
                           shown.height() / imageRect.height() * height};
    return picked.integralClamped(pixels);
}

Rect ImagePreviewGeometry::displayed(const PixelRect& rect) const {
    if (!hasPixels())
        return {};
    const double width = static_cast<double>(pixels.width);
    const double height = static_cast<double>(pixels.height);
    return Rect(imageRect.minX() + rect.x / width * imageRect.width(),
                imageRect.minY() + rect.y / height * imageRect.height(),
                rect.width / width * imageRect.width(), rect.height / height * imageRect.height());
}

} // namespace vistrel
