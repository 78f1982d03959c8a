#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <cstdint>
#include <optional>

namespace vistrel {

// A shape for the initial selection: a fixed size in display pixels, an aspect ratio, or the
// previously confirmed region.
struct CaptureRegionPreset {
    enum class Kind { fixedPixels, ratio, previous };

    Kind kind = Kind::fixedPixels;
    std::int64_t width = 0;
    std::int64_t height = 0;

    // Sides of 1 to 32,768 and at most 64,000,000 in product.
    bool hasValidSize() const;

    // The preset's selection in screen points centred on `around`, inside a display of the
    // given frame and pixel size; none when it does not fit or the preset is `previous`.
    std::optional<Rect> selection(const Rect& around, const Rect& displayFrame,
                                  PixelSize imageSize) const;

    bool operator==(const CaptureRegionPreset&) const = default;
};

} // namespace vistrel
