#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vistrel {

enum class StrokeDash { solid, dashed, dotted };
enum class ArrowHead { open, triangle, sharp };
enum class TextAlignment { left, center, right };
enum class TextBackgroundStyle { none, glyphOutline, outline, solid, solidOutline };
enum class HighlightStyle { rectangle, stroke };
enum class NumberFormat { decimal, upperAlpha, lowerAlpha, roman };
enum class BadgeShape { circle, square };

template <>
struct RawValues<StrokeDash> {
    static constexpr std::array<std::string_view, 3> names = {"solid", "dashed", "dotted"};
};
template <>
struct RawValues<ArrowHead> {
    static constexpr std::array<std::string_view, 3> names = {"open", "triangle", "sharp"};
};
template <>
struct RawValues<TextAlignment> {
    static constexpr std::array<std::string_view, 3> names = {"left", "center", "right"};
};
template <>
struct RawValues<TextBackgroundStyle> {
    static constexpr std::array<std::string_view, 5> names = {"none", "glyphOutline", "outline",
                                                              "solid", "solidOutline"};
};
template <>
struct RawValues<HighlightStyle> {
    static constexpr std::array<std::string_view, 2> names = {"rectangle", "stroke"};
};
template <>
struct RawValues<NumberFormat> {
    static constexpr std::array<std::string_view, 4> names = {"decimal", "upperAlpha", "lowerAlpha",
                                                              "roman"};
};
template <>
struct RawValues<BadgeShape> {
    static constexpr std::array<std::string_view, 2> names = {"circle", "square"};
};

// A drop shadow; also the shadow of the output frame, which starts from other values.
struct AnnotationShadow {
    bool enabled = false;
    InkColor color = InkColor::black;
    double opacity = 0.35;
    double blur = 4;
    double distance = 2;
    double angle = 90; // degrees

    OrderedJson toJson() const;
    static AnnotationShadow fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const AnnotationShadow&) const = default;
};

// The box or outline behind a text or callout.
struct TextBackground {
    TextBackgroundStyle style = TextBackgroundStyle::none;
    InkColor color = InkColor::black;
    InkColor secondaryColor = InkColor::black;
    double opacity = 1;
    double padding = 6;
    double cornerRadius = 4;
    double strokeWidth = 2;
    double glyphStrokeWidth = 2; // percent of the font size

    OrderedJson toJson() const;
    static TextBackground fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const TextBackground&) const = default;
};

// Every style detail of an annotation beyond those the annotation carries itself; each kind
// reads the fields that apply to it.
struct AnnotationAppearance {
    StrokeDash dash = StrokeDash::solid;
    ArrowHead arrowHead = ArrowHead::open;
    std::optional<InkColor> secondaryColor;
    double cornerRadius = 0;
    double fillOpacity = 1;
    AnnotationShadow shadow;
    QString fontName; // empty selects the system font
    TextAlignment textAlignment = TextAlignment::left;
    bool autoWidth = false;
    TextBackground textBackground;
    HighlightStyle highlightStyle = HighlightStyle::rectangle;
    std::int64_t numberValue = 1;
    NumberFormat numberFormat = NumberFormat::decimal;
    BadgeShape badgeShape = BadgeShape::circle;
    double magnification = 2;
    double blurRadius = 8;
    double spotlightOpacity = 0.6;
    std::optional<double> penSmoothing; // set only on pen strokes

    // The appearance unchanged when every number is finite and in range; never clamps. The
    // shadow and background rules hold even while they are switched off.
    Result<AnnotationAppearance, DocumentFailure> validated() const;

    // The badge text: decimal, bijective base 26 or Roman numerals; numbers outside 1 to 3999
    // fall back to decimal digits.
    QString formattedNumber() const;

    // Every field under its own key; "secondaryColor" and "penSmoothing" only when set, and only
    // those two may be missing when reading.
    OrderedJson toJson() const;
    static AnnotationAppearance fromJson(const OrderedJson& json); // throws JsonDecodeError

    // Field by field; the font names compare as canonically equivalent text.
    bool operator==(const AnnotationAppearance& other) const;
};

} // namespace vistrel
