#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Editing/EditorTool.h"
#include "VistrelKit/Values/InkColor.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vistrel {

// The settings the next new annotation gets, with what the canvas remembers per tool: the
// appearance and opacity of each tool, and the colour in two slots (the highlighter's and
// everyone else's). A plain value.
struct ToolSettings {
    static constexpr std::int64_t lastNumber = 3999;

    InkColor ink = InkColor::redInk;
    InkColor drawingInk = InkColor::redInk;
    InkColor highlightInk = InkColor::yellow;
    double lineWidth = 4;
    double fontSize = 28;
    AnnotationFontWeight fontWeight = AnnotationFontWeight::regular;
    ShapeFillStyle fillStyle = ShapeFillStyle::outline;
    double highlightOpacity = 0.32;
    RedactionStyle redactionStyle = RedactionStyle::mosaic;
    double magnifierDiameter = 120;
    double mosaicBlockSize = 12;
    double currentOpacity = 1;
    AnnotationAppearance currentAppearance;
    std::map<EditorTool, AnnotationAppearance> toolAppearances;
    std::map<EditorTool, double> toolOpacities;
    std::int64_t nextNumber = 1;

    // The text background a callout starts with.
    static TextBackground calloutBackground();

    // A new annotation of the kind drawn with these settings. A curved arrow given two points
    // gets its default curve, a callout given two its tail and a 130 x 60 box.
    Annotation makeAnnotation(AnnotationKind kind, std::vector<PixelPoint> points) const;

    // Takes over the style of a newly selected annotation.
    void adoptStyle(const Annotation& annotation);

    // The settings part of a tool switch from `outgoing` to `incoming`; `contextKind` is the kind
    // the colour in use belonged to before the switch.
    void switchTool(EditorTool outgoing, EditorTool incoming,
                    std::optional<AnnotationKind> contextKind);

    // After a badge is committed: 1, 2, ... 3999, then 1 again; the appearance follows.
    void advanceNumber();
};

} // namespace vistrel
