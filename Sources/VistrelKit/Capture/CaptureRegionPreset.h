#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/JsonCoding.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vistrel {

// A shape for the initial selection: a fixed size in display pixels, an aspect ratio, or the
// previously confirmed region. Stored as JSON with the keys "kind", "width" and "height".
struct CaptureRegionPreset {
    enum class Kind { fixedPixels, ratio, previous };

    Kind kind = Kind::fixedPixels;
    std::int64_t width = 0;
    std::int64_t height = 0;

    // Sides of 1 to 32,768 and at most 64,000,000 in product, whatever the kind.
    bool hasValidSize() const;
    Result<CaptureRegionPreset, DocumentFailure> validated() const;

    // The preset's selection in screen points (y upward) on whole pixels of the display image,
    // centred on `around` and inside the display of the given frame and pixel size. A ratio
    // takes the whole multiple of its reduced form that best covers `around`. None when it does
    // not fit, the preset is `previous` or invalid, or the geometry is unusable.
    std::optional<Rect> selection(const Rect& around, const Rect& displayFrame,
                                  PixelSize imageSize) const;

    // Decoding checks types and names only; callers validate.
    OrderedJson toJson() const;
    static CaptureRegionPreset fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const CaptureRegionPreset&) const = default;
};

template <>
struct RawValues<CaptureRegionPreset::Kind> {
    static constexpr std::array<std::string_view, 3> names = {"fixedPixels", "ratio", "previous"};
};

} // namespace vistrel
