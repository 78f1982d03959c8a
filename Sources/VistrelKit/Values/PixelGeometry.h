#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Foundation/Size.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel {

struct PixelRect;

// Image pixels have their origin at the top left with y downward; none of these records checks
// its values: the records that hold them do.

// A size in whole pixels.
struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    // (0, 0, width, height).
    PixelRect bounds() const;

    OrderedJson toJson() const;
    static PixelSize fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const PixelSize&) const = default;
};

// A point in image pixels.
struct PixelPoint {
    double x = 0;
    double y = 0;

    OrderedJson toJson() const;
    static PixelPoint fromJson(const OrderedJson& json); // throws JsonDecodeError

    // A point list is a JSON array of point objects in list order.
    static OrderedJson listToJson(const std::vector<PixelPoint>& points);
    static std::vector<PixelPoint> listFromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const PixelPoint&) const = default;
};

// A rectangle in image pixels; (x, y) is its top-left corner.
struct PixelRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The whole pixels the rectangle touches, cut to the image; none when nothing is left.
    std::optional<PixelRect> integralClamped(PixelSize size) const;
    // Whole pixels of the given aspect ratio (width / height) inside the image; without a usable
    // ratio the same as integralClamped().
    std::optional<PixelRect> integralAspectClamped(PixelSize size,
                                                   std::optional<double> ratio) const;

    OrderedJson toJson() const;
    static PixelRect fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const PixelRect&) const = default;
};

// Conversions between screen points (y upward) and display image pixels (y downward), and the
// placement of panels on screen.
namespace DisplayGeometry {

// The display image pixels that a selection in screen points covers.
std::optional<PixelRect> pixels(const Rect& selection, const Rect& displayFrame,
                                PixelSize imageSize);

// Where a pixel rectangle of the display image lies on screen; fractional pixels round outward.
std::optional<Rect> screenRect(const PixelRect& pixels, const Rect& displayFrame,
                               PixelSize imageSize);

struct CompanionPlacement {
    Size size;
    Rect anchor;
    Rect visibleFrame;
    std::optional<Point> preferred;
    double gap = 0;
};

// A panel beside an anchor window: right of it, else left of it, else centred; always inside
// the visible frame.
Rect companionFrame(const CompanionPlacement& placement);

// An action bar below an image frame, or above it when there is no room below.
Rect actionBarFrame(const Rect& imageFrame, const Size& barSize, const Rect& visibleFrame,
                    double gap);

// The rectangle dragged from an anchor to the pointer, kept inside the image and, when given,
// at the aspect ratio; not rounded.
PixelRect constrainedRect(PixelPoint from, PixelPoint to, PixelSize size,
                          std::optional<double> ratio);

} // namespace DisplayGeometry

} // namespace vistrel
