#include "VistrelKit/Capture/CaptureRegionPreset.h"

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vistrel {

namespace {

bool isFinite(const Rect& rect) {
    return std::isfinite(rect.minX()) && std::isfinite(rect.minY()) && std::isfinite(rect.maxX()) &&
           std::isfinite(rect.maxY()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

// Halves away from zero, then kept within [low, high].
std::int64_t roundedWithin(double value, std::int64_t low, std::int64_t high) {
    return std::clamp(static_cast<std::int64_t>(std::round(value)), low, high);
}

} // namespace

bool CaptureRegionPreset::hasValidSize() const {
    return ImageAsset::isWithinLimits({width, height});
}

Result<CaptureRegionPreset, DocumentFailure> CaptureRegionPreset::validated() const {
    if (!hasValidSize())
        return failure(DocumentFailure::invalid);
    return *this;
}

std::optional<Rect> CaptureRegionPreset::selection(const Rect& aroundRect, const Rect& displayFrame,
                                                   PixelSize imageSize) const {
    if (!hasValidSize() || kind == Kind::previous)
        return std::nullopt;
    const Rect around = aroundRect.standardized();
    const Rect frame = displayFrame.standardized();
    if (!isFinite(around) || !isFinite(frame) || !(frame.width() > 0) || !(frame.height() > 0) ||
        !ImageAsset::isWithinLimits(imageSize))
        return std::nullopt;
    const double sx = double(imageSize.width) / frame.width();
    const double sy = double(imageSize.height) / frame.height();

    std::int64_t w = width;
    std::int64_t h = height;
    if (kind == Kind::ratio) {
        const std::int64_t g = std::gcd(width, height);
        const std::int64_t rw = width / g;
        const std::int64_t rh = height / g;
        const std::int64_t kmax = std::min(imageSize.width / rw, imageSize.height / rh);
        if (kmax == 0)
            return std::nullopt;
        const double k =
            std::max(sx * around.width() / double(rw), sy * around.height() / double(rh));
        const std::int64_t multiple = roundedWithin(k, 1, kmax);
        w = rw * multiple;
        h = rh * multiple;
    }
    if (w > imageSize.width || h > imageSize.height)
        return std::nullopt;

    // Pixel rows count from the display's top edge.
    const std::int64_t x =
        roundedWithin(sx * (around.midX() - frame.minX()) - double(w) / 2, 0, imageSize.width - w);
    const std::int64_t y =
        roundedWithin(sy * (frame.maxY() - around.midY()) - double(h) / 2, 0, imageSize.height - h);
    return DisplayGeometry::screenRect(PixelRect{double(x), double(y), double(w), double(h)}, frame,
                                       imageSize);
}

OrderedJson CaptureRegionPreset::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["kind"] = rawValueJson(kind);
    json["width"] = width;
    json["height"] = height;
    return json;
}

CaptureRegionPreset CaptureRegionPreset::fromJson(const OrderedJson& json) {
    return {readRawValue<Kind>(requiredField(json, "kind")),
            readInt64(requiredField(json, "width")), readInt64(requiredField(json, "height"))};
}

} // namespace vistrel
