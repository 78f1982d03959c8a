#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <cstdint>

namespace vistrel {

// The options of a composition of several images into one. A plain value without defaults of
// its own; validated() is the gate before any layout.
struct ImageCompositionConfiguration {
    enum class Mode { vertical, horizontal, grid, overlay };
    enum class Alignment { leading, center, trailing };

    Mode mode;
    std::int64_t columns;     // 1 to 16; used by grid only
    double spacing;           // 0 to 1024 composed pixels between neighbours; not in overlay
    Alignment alignment;      // across the arrangement, for images smaller than the largest
    double scale;             // 0.05 to 4, for every input
    double overlayOpacity;    // 0 to 1, every input after the first in overlay
    InkColor background;      // each channel 0 to 1
    double backgroundOpacity; // 0 to 1

    // 0, 0.5 or 1 of the free space before a smaller image.
    static double factor(Alignment alignment);

    // The configuration unchanged, or invalid when a field is out of range or not finite.
    Result<ImageCompositionConfiguration, DocumentFailure> validated() const;

    // Every key required when read; decoding does not validate.
    OrderedJson toJson() const;
    static ImageCompositionConfiguration
    fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const ImageCompositionConfiguration&) const = default;
};

template <>
struct RawValues<ImageCompositionConfiguration::Mode> {
    static constexpr std::array<std::string_view, 4> names = {"vertical", "horizontal", "grid",
                                                              "overlay"};
};

template <>
struct RawValues<ImageCompositionConfiguration::Alignment> {
    static constexpr std::array<std::string_view, 3> names = {"leading", "center", "trailing"};
};

} // namespace vistrel
