#include "VistrelKit/Capture/CaptureRegionPreset.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

constexpr std::int64_t maximumSide = 32'768;
constexpr std::int64_t maximumPixels = 64'000'000;

Rect centred(Size size, const Rect& around, const Rect& frame) {
    const double x =
        std::clamp(around.midX() - size.width / 2, frame.minX(), frame.maxX() - size.width);
    const double y =
        std::clamp(around.midY() - size.height / 2, frame.minY(), frame.maxY() - size.height);
    return Rect(x, y, size.width, size.height);
}

} // namespace

bool CaptureRegionPreset::hasValidSize() const {
    return width >= 1 && width <= maximumSide && height >= 1 && height <= maximumSide &&
           width * height <= maximumPixels;
}

std::optional<Rect> CaptureRegionPreset::selection(const Rect& around, const Rect& displayFrame,
                                                   PixelSize imageSize) const {
    const Rect frame = displayFrame.standardized();
    if (kind == Kind::previous || !hasValidSize() || frame.isEmpty() || imageSize.width < 1 ||
        imageSize.height < 1)
        return std::nullopt;
    if (kind == Kind::fixedPixels) {
        if (width > imageSize.width || height > imageSize.height)
            return std::nullopt;
        const Size size{width * frame.width() / imageSize.width,
                        height * frame.height() / imageSize.height};
        return centred(size, around, frame);
    }
    // A ratio fills the rectangle it is centred on, or half the display when that is empty.
    const Rect area = around.isEmpty() ? frame.insetBy(frame.width() / 4, frame.height() / 4)
                                       : around.intersection(frame);
    if (area.isEmpty())
        return std::nullopt;
    const double ratio = double(width) / double(height);
    Size size{area.width(), area.width() / ratio};
    if (size.height > area.height())
        size = {area.height() * ratio, area.height()};
    return centred(size, area, frame);
}

} // namespace vistrel
