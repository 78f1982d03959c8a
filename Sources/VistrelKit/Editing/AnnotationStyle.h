#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Editing/AnnotationCommands.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/InkColor.h"

#include <cstdint>
#include <variant>

namespace vistrel {

// The reusable look of one kind of annotation: colour, widths, text, fill, redaction and every
// appearance detail, without geometry, text, picture, identity, group or lock. A style never
// carries a badge number. Pictures have no style.
struct AnnotationStyle {
    // An edit limit broken (invalid), or a foreign schema version (unsupportedVersion).
    using Failure = std::variant<DocumentFailure, ImageFailure>;

    std::int64_t schemaVersion = 1;
    AnnotationKind kind = AnnotationKind::arrow;
    InkColor color = InkColor::redInk;
    double lineWidth = 4;
    double fontSize = 28;
    AnnotationFontWeight fontWeight = AnnotationFontWeight::semibold;
    ShapeFillStyle fillStyle = ShapeFillStyle::outline;
    double opacity = 1;
    RedactionStyle redactionStyle = RedactionStyle::solid;
    double mosaicBlockSize = 12;
    AnnotationAppearance appearance;

    // The style of an annotation, with the schema version its prototype needs.
    static Result<AnnotationStyle, Failure> of(const Annotation& annotation);
    // The style unchanged when its prototype passes the edit checks; never normalises.
    Result<AnnotationStyle, Failure> validated() const;
    // A fresh sample annotation of the kind drawn with the style.
    Annotation prototype() const;

    // The annotation restyled (a badge keeps its number); a text or callout whose font or
    // appearance changes is refitted inside the canvas rectangle. Invalid for another kind or a
    // locked annotation.
    Result<Annotation, Failure> applying(const Annotation& annotation,
                                         const PixelRect& canvasRect) const;
    // The selection widened to whole groups, all restyled or none.
    Result<AnnotationCommands::Change, Failure>
    applying(const AnnotationCommands::Selection& selection, const EditState& edits,
             const PixelRect& canvasRect) const;

    // Every key always written and required when read.
    OrderedJson toJson() const;
    static AnnotationStyle fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const AnnotationStyle&) const = default;
};

} // namespace vistrel
