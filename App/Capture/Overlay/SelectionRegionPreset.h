#pragma once

#include "VistrelKit/Capture/CaptureRegionPreset.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <functional>
#include <optional>

namespace vistrel {

// The region preset an overlay keeps its region in the shape of. The preset's own rule
// (`CaptureRegionPreset.selection(around:in:imageSize:)`) comes in as `selection`; an overlay
// never needs more of the preset than its kind and that rule.
struct SelectionRegionPreset {
    enum class Kind { fixedPixels, ratio, previous };

    Kind kind = Kind::fixedPixels;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Arguments: the rectangle to centre on and the overlay bounds (view points, y upward) and
    // the display's pixel size. None when the preset cannot be met.
    std::function<std::optional<Rect>(const Rect& around, const Rect& bounds, PixelSize imageSize)>
        selection;

    // The overlay's view of a capture preset; none stays none.
    static std::optional<SelectionRegionPreset>
    from(const std::optional<CaptureRegionPreset>& preset);

    // Same shape: kind and size (the rule follows from them).
    bool sameShape(const SelectionRegionPreset& other) const {
        return kind == other.kind && width == other.width && height == other.height;
    }
};

} // namespace vistrel
