#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssetReference.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <array>
#include <optional>

namespace vistrel {

// The orientation of the output: quarter turns of the cropped source, then mirror flips of the
// turned picture.
struct OutputTransform {
    // Stored as its number of degrees.
    enum class Rotation { zero = 0, clockwise90 = 90, half = 180, clockwise270 = 270 };
    static constexpr std::array<Rotation, 4> allRotations = {
        Rotation::zero, Rotation::clockwise90, Rotation::half, Rotation::clockwise270};
    static std::optional<Rotation> rotationFromRawValue(std::int64_t degrees);

    Rotation rotation;
    bool flipHorizontal;
    bool flipVertical;

    OrderedJson toJson() const;
    static OutputTransform fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const OutputTransform&) const = default;
};

// The decorative frame around the output.
struct OutputFrame {
    enum class Background { solid, gradient, image };

    double padding = 48; // on every side, whole pixels
    double cornerRadius = 12;
    Background background = Background::solid;
    InkColor color{1, 1, 1};
    InkColor secondaryColor{0.65, 0.75, 0.95};
    double opacity = 1;
    // Kept while another background is chosen; only the image background draws it.
    std::optional<DocumentAssetReference> image;
    // Unlike an annotation's shadow, the frame's starts enabled, stronger and farther.
    AnnotationShadow shadow{
        .enabled = true, .opacity = 0.25, .blur = 16, .distance = 8, .angle = 90};

    // The frame unchanged, or invalid when a number is not finite or out of range, the padding
    // is not whole, an image background has no image, or the shadow (enabled or not) breaks
    // the shadow rules of an annotation appearance.
    Result<OutputFrame, DocumentFailure> validated() const;

    // Every key required but "image", which is written only when set.
    OrderedJson toJson() const;
    static OutputFrame fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const OutputFrame&) const = default;
};

template <>
struct RawValues<OutputFrame::Background> {
    static constexpr std::array<std::string_view, 3> names = {"solid", "gradient", "image"};
};

// How a shot is presented on output; without a frame there is no padding, background or
// shadow.
struct OutputStyle {
    OutputTransform transform;
    std::optional<OutputFrame> frame;

    OrderedJson toJson() const;
    static OutputStyle fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const OutputStyle&) const = default;
};

} // namespace vistrel
