#include "VistrelKit/Values/PixelGeometry.h"

#include "VistrelKit/Foundation/Json.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// Room reserved for a point list up front, whatever count the array announces.
constexpr std::size_t maximumReservedPoints = 4'096;

bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Takes a value within 1e-7 of a whole number as that number, so that an edge on a pixel
// boundary does not gain or lose a pixel through the rounding error of the scale.
double snappedFloor(double value) {
    const double nearest = std::round(value);
    return std::abs(value - nearest) <= 1e-7 ? nearest : std::floor(value);
}

double snappedCeil(double value) {
    const double nearest = std::round(value);
    return std::abs(value - nearest) <= 1e-7 ? nearest : std::ceil(value);
}

} // namespace

PixelRect PixelSize::bounds() const {
    return {0, 0, static_cast<double>(width), static_cast<double>(height)};
}

OrderedJson PixelSize::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["width"] = width;
    json["height"] = height;
    return json;
}

PixelSize PixelSize::fromJson(const OrderedJson& json) {
    return {readInt64(requiredField(json, "width")), readInt64(requiredField(json, "height"))};
}

OrderedJson PixelPoint::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["x"] = x;
    json["y"] = y;
    return json;
}

PixelPoint PixelPoint::fromJson(const OrderedJson& json) {
    return {readDouble(requiredField(json, "x")), readDouble(requiredField(json, "y"))};
}

OrderedJson PixelPoint::listToJson(const std::vector<PixelPoint>& points) {
    OrderedJson array = OrderedJson::array();
    for (const PixelPoint& point : points)
        array.push_back(point.toJson());
    return array;
}

std::vector<PixelPoint> PixelPoint::listFromJson(const OrderedJson& json) {
    if (!json.is_array())
        throw JsonDecodeError("expected an array of points");
    std::vector<PixelPoint> points;
    points.reserve(std::min(json.size(), maximumReservedPoints));
    for (const OrderedJson& element : json)
        points.push_back(fromJson(element));
    return points;
}

std::optional<PixelRect> PixelRect::integralClamped(PixelSize size) const {
    if (!allFinite({x, y, width, height}) || !(width > 0) || !(height > 0))
        return std::nullopt;
    const double left = std::max(0.0, std::floor(x));
    const double top = std::max(0.0, std::floor(y));
    const double right = std::min(static_cast<double>(size.width), std::ceil(x + width));
    const double bottom = std::min(static_cast<double>(size.height), std::ceil(y + height));
    if (!(right > left) || !(bottom > top))
        return std::nullopt;
    return PixelRect{left, top, right - left, bottom - top};
}

std::optional<PixelRect> PixelRect::integralAspectClamped(PixelSize size,
                                                          std::optional<double> ratio) const {
    if (!ratio || !std::isfinite(*ratio) || *ratio < 0.01 || *ratio > 100)
        return integralClamped(size);
    const double imageWidth = static_cast<double>(size.width);
    const double imageHeight = static_cast<double>(size.height);
    if (!allFinite({x, y, width, height}) || !(width > 0) || !(height > 0) || imageWidth < 1 ||
        imageHeight < 1)
        return std::nullopt;
    const Rect r = Rect(x, y, width, height).intersection(Rect(0, 0, imageWidth, imageHeight));
    if (r.isEmpty())
        return std::nullopt;
    double w = std::clamp(std::round(r.width()), 1.0, imageWidth);
    double h = std::round(w / *ratio);
    if (h < 1) {
        h = 1;
    } else if (h > imageHeight) {
        h = imageHeight;
        w = std::clamp(std::round(imageHeight * *ratio), 1.0, imageWidth);
    }
    const double left = std::min(std::max(std::round(r.minX()), 0.0), imageWidth - w);
    const double top = std::min(std::max(std::round(r.minY()), 0.0), imageHeight - h);
    return PixelRect{left, top, w, h};
}

OrderedJson PixelRect::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["x"] = x;
    json["y"] = y;
    json["width"] = width;
    json["height"] = height;
    return json;
}

PixelRect PixelRect::fromJson(const OrderedJson& json) {
    return {readDouble(requiredField(json, "x")), readDouble(requiredField(json, "y")),
            readDouble(requiredField(json, "width")), readDouble(requiredField(json, "height"))};
}

namespace DisplayGeometry {

std::optional<PixelRect> pixels(const Rect& selection, const Rect& displayFrame,
                                PixelSize imageSize) {
    const Rect r = selection.intersection(displayFrame);
    if (r.isNull() || !(r.width() > 0) || !(r.height() > 0) || !(displayFrame.width() > 0) ||
        !(displayFrame.height() > 0))
        return std::nullopt;
    const double imageWidth = static_cast<double>(imageSize.width);
    const double imageHeight = static_cast<double>(imageSize.height);
    const double sx = imageWidth / displayFrame.width();
    const double sy = imageHeight / displayFrame.height();
    // Pixel rows count downward from the display's top edge.
    const double left = std::max(0.0, snappedFloor(sx * (r.minX() - displayFrame.minX())));
    const double top = std::max(0.0, snappedFloor(sy * (displayFrame.maxY() - r.maxY())));
    const double right = std::min(imageWidth, snappedCeil(sx * (r.maxX() - displayFrame.minX())));
    const double bottom = std::min(imageHeight, snappedCeil(sy * (displayFrame.maxY() - r.minY())));
    if (!(left < right) || !(top < bottom))
        return std::nullopt;
    return PixelRect{left, top, right - left, bottom - top};
}

std::optional<Rect> screenRect(const PixelRect& pixels, const Rect& displayFrame,
                               PixelSize imageSize) {
    const double imageWidth = static_cast<double>(imageSize.width);
    const double imageHeight = static_cast<double>(imageSize.height);
    if (!(displayFrame.width() > 0) || !(displayFrame.height() > 0) || imageWidth < 1 ||
        imageHeight < 1)
        return std::nullopt;
    const auto p = pixels.integralClamped(imageSize);
    if (!p)
        return std::nullopt;
    const double sx = displayFrame.width() / imageWidth;
    const double sy = displayFrame.height() / imageHeight;
    return Rect(displayFrame.minX() + p->x * sx, displayFrame.maxY() - (p->y + p->height) * sy,
                p->width * sx, p->height * sy);
}

Rect companionFrame(const CompanionPlacement& placement) {
    const Rect& anchor = placement.anchor;
    const Rect& visible = placement.visibleFrame;
    const double w = std::min(placement.size.width, visible.width());
    const double h = std::min(placement.size.height, visible.height());
    const double gap = placement.gap;
    Point origin;
    if (placement.preferred)
        origin = *placement.preferred;
    else if (anchor.maxX() + gap + w <= visible.maxX())
        origin = {anchor.maxX() + gap, anchor.maxY() - h};
    else if (anchor.minX() - gap - w >= visible.minX())
        origin = {anchor.minX() - gap - w, anchor.maxY() - h};
    else
        origin = {visible.midX() - w * 0.5, visible.midY() - h * 0.5};
    const double x = std::min(std::max(origin.x, visible.minX()), visible.maxX() - w);
    const double y = std::min(std::max(origin.y, visible.minY()), visible.maxY() - h);
    return Rect(x, y, w, h);
}

Rect actionBarFrame(const Rect& imageFrame, const Size& barSize, const Rect& visibleFrame,
                    double gap) {
    double y = imageFrame.minY() - gap - barSize.height;
    if (y < visibleFrame.minY())
        y = imageFrame.maxY() + gap;
    const double w = std::min(barSize.width, visibleFrame.width());
    const double x = std::min(std::max(imageFrame.midX() - w * 0.5, visibleFrame.minX()),
                              visibleFrame.maxX() - w);
    y = std::min(std::max(y, visibleFrame.minY()), visibleFrame.maxY() - barSize.height);
    return Rect(x, y, w, barSize.height);
}

PixelRect constrainedRect(PixelPoint from, PixelPoint to, PixelSize size,
                          std::optional<double> ratio) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    double w = std::abs(dx);
    double h = std::abs(dy);
    if (ratio && *ratio > 0 && std::isfinite(*ratio)) {
        const double aspect = w / std::max(h, 0.001);
        if (aspect > *ratio)
            h = w / *ratio;
        else
            w = h * *ratio;
    }
    const double roomX = dx >= 0 ? static_cast<double>(size.width) - from.x : from.x;
    const double roomY = dy >= 0 ? static_cast<double>(size.height) - from.y : from.y;
    const double sx = roomX / std::max(w, 0.001);
    const double sy = roomY / std::max(h, 0.001);
    double scale = sx < 1 ? std::min(sx, sy) : (sy < 1 ? sy : 1.0);
    if (!(scale >= 0))
        scale = 0;
    w *= scale;
    h *= scale;
    return {dx < 0 ? from.x - w : from.x, dy < 0 ? from.y - h : from.y, w, h};
}

} // namespace DisplayGeometry

} // namespace vistrel
