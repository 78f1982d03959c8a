#pragma once

// JSON convention of the document records: `OrderedJson toJson() const` writes the record with
// its keys in field order, and `static T fromJson(const OrderedJson&)` reads it with the strict
// readers of Foundation/Json.h, throwing JsonDecodeError at the first bad key so that the
// decode around it fails whole (DocumentInvalidError for a value that reads but fails its own
// check). Only the outermost decode (a document, a payload) wraps the call, in
// decodeDocumentJson(), to get a Result. Enumerations are written by name (JsonCoding.h).

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Annotations/AnnotationImage.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Values/DocumentAssetReference.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/JsonCoding.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QFont>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

namespace vistrel {

// What an annotation is; the meaning of its points depends on it (AnnotationGeometry).
enum class AnnotationKind {
    arrow,
    rectangle,
    ellipse,
    pen,
    text,
    highlight,
    redact,
    line,
    number,
    magnifier,
    spotlight,
    image,
    curvedArrow, // start, two control points, tip
    callout,     // anchor, then the two opposite corners of the text box
};

enum class ShapeFillStyle { outline, solid, solidOutline };
enum class RedactionStyle { solid, mosaic, blur };
enum class AnnotationFontWeight { regular, medium, semibold, bold };

template <>
struct RawValues<AnnotationKind> {
    static constexpr std::array<std::string_view, 14> names = {
        "arrow", "rectangle", "ellipse",   "pen",       "text",  "highlight",   "redact",
        "line",  "number",    "magnifier", "spotlight", "image", "curvedArrow", "callout"};
};
template <>
struct RawValues<ShapeFillStyle> {
    static constexpr std::array<std::string_view, 3> names = {"outline", "solid", "solidOutline"};
};
template <>
struct RawValues<RedactionStyle> {
    static constexpr std::array<std::string_view, 3> names = {"solid", "mosaic", "blur"};
};
template <>
struct RawValues<AnnotationFontWeight> {
    static constexpr std::array<std::string_view, 4> names = {"regular", "medium", "semibold",
                                                              "bold"};
};

// The system font weight of the same name.
QFont::Weight qtFontWeight(AnnotationFontWeight weight);

// The font sizes offered for text.
namespace AnnotationFontSize {

inline constexpr std::array<double, 6> presets = {18, 28, 32, 40, 48, 64};

// The presets, with the given size added in order when it is a usable size that is not one
// of them.
std::vector<double> options(double including);

} // namespace AnnotationFontSize

// One markup object over a shot, in source-image pixels (origin top left, y downward). A plain
// value: building or decoding one accepts any values; the edit state validates them.
struct Annotation {
    // Every field not set here takes its starting value; the opacity is the kind's default.
    explicit Annotation(AnnotationKind kind);

    static double defaultOpacity(AnnotationKind kind);

    QUuid id = QUuid::createUuid();
    AnnotationKind kind;
    std::vector<PixelPoint> points;
    InkColor color = InkColor::redInk;
    double lineWidth = 0;
    QString text;
    double fontSize = 0;
    AnnotationFontWeight fontWeight = AnnotationFontWeight::semibold;
    ShapeFillStyle fillStyle = ShapeFillStyle::outline;
    double opacity;
    RedactionStyle redactionStyle = RedactionStyle::solid;
    double mosaicBlockSize = 12;
    AnnotationAppearance appearance;
    std::optional<AnnotationImage> image;                 // a picture carried inline
    std::optional<DocumentAssetReference> imageReference; // a picture among the document's assets
    std::optional<PixelPoint> magnifierSource;
    std::optional<QUuid> groupID;
    bool isLocked = false;

    // Whether a feature of the markup styles is in use; it raises the document's schema version.
    bool usesMarkupStyles() const;
    // The inline picture's id, else the asset reference's, else none.
    std::optional<QUuid> imageResourceID() const;
    // The inline picture's content identity, else the asset reference's digest, else none.
    std::optional<QString> imageContentIdentity() const;

    // The first seven keys always; every other key only when its value differs from what a
    // reader assumes for a missing key.
    OrderedJson toJson() const;
    // Nothing is validated or normalised: the record is exactly what the JSON says.
    static Annotation fromJson(const OrderedJson& json); // throws JsonDecodeError

    // Every field; doubles as doubles (NaN equals nothing), texts when canonically equivalent.
    bool operator==(const Annotation& other) const;
};

} // namespace vistrel
