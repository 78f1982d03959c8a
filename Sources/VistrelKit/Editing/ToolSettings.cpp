#include "VistrelKit/Editing/ToolSettings.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Output/MarkupGeometry.h"

#include <algorithm>

namespace vistrel {

TextBackground ToolSettings::calloutBackground() {
    return TextBackground{.style = TextBackgroundStyle::solidOutline,
                          .color = InkColor{1, 1, 1},
                          .secondaryColor = InkColor::black,
                          .opacity = 1,
                          .padding = 8,
                          .cornerRadius = 8,
                          .strokeWidth = 2,
                          .glyphStrokeWidth = 2};
}

Annotation ToolSettings::makeAnnotation(AnnotationKind kind, std::vector<PixelPoint> points) const {
    Annotation annotation(kind);
    if (kind == AnnotationKind::curvedArrow && points.size() == 2)
        points = MarkupGeometry::defaultCubic(points[0], points[1]);
    if (kind == AnnotationKind::callout && points.size() == 2) {
        const PixelPoint tail = points[0];
        points = {tail, {tail.x + 12, tail.y + 8}, {tail.x + 142, tail.y + 68}};
    }
    annotation.points = std::move(points);
    annotation.color = ink;
    annotation.lineWidth = lineWidth;
    annotation.fontSize = fontSize;
    annotation.fontWeight = fontWeight;
    const bool shape = kind == AnnotationKind::rectangle || kind == AnnotationKind::ellipse;
    annotation.fillStyle = shape ? fillStyle : ShapeFillStyle::outline;
    switch (kind) {
    case AnnotationKind::highlight:
        annotation.opacity = highlightOpacity;
        break;
    case AnnotationKind::redact:
    case AnnotationKind::image:
    case AnnotationKind::spotlight:
        annotation.opacity = 1;
        break;
    default:
        annotation.opacity = currentOpacity;
        break;
    }
    const bool redact = kind == AnnotationKind::redact;
    annotation.redactionStyle = redact ? redactionStyle : RedactionStyle::solid;
    annotation.mosaicBlockSize = redact ? mosaicBlockSize : 12;
    annotation.appearance = currentAppearance;
    return annotation;
}

void ToolSettings::adoptStyle(const Annotation& annotation) {
    currentAppearance = annotation.appearance;
    currentOpacity = annotation.opacity;
    ink = annotation.color;
    lineWidth = annotation.lineWidth;
    fontSize = annotation.fontSize;
    switch (annotation.kind) {
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
        fillStyle = annotation.fillStyle;
        break;
    case AnnotationKind::text:
    case AnnotationKind::callout:
        fontWeight = annotation.fontWeight;
        break;
    case AnnotationKind::highlight:
        highlightOpacity = annotation.opacity;
        break;
    case AnnotationKind::redact:
        redactionStyle = annotation.redactionStyle;
        mosaicBlockSize = annotation.mosaicBlockSize;
        break;
    case AnnotationKind::magnifier: {
        const PixelRect bounds = AnnotationGeometry::bounds(annotation);
        magnifierDiameter = std::max(bounds.width, bounds.height);
        break;
    }
    default:
        break;
    }
}

void ToolSettings::switchTool(EditorTool outgoing, EditorTool incoming,
                              std::optional<AnnotationKind> contextKind) {
    if (outgoing != EditorTool::select && outgoing != EditorTool::crop) {
        toolAppearances[outgoing] = currentAppearance;
        toolOpacities[outgoing] = currentOpacity;
    }
    if (incoming == EditorTool::number && outgoing != EditorTool::number)
        nextNumber = 1;
    if (const auto remembered = toolAppearances.find(incoming);
        remembered != toolAppearances.end()) {
        currentAppearance = remembered->second;
    } else {
        currentAppearance = AnnotationAppearance();
        if (incoming == EditorTool::callout)
            currentAppearance.textBackground = calloutBackground();
    }
    const auto opacity = toolOpacities.find(incoming);
    currentOpacity = opacity != toolOpacities.end() ? opacity->second : 1.0;
    if (incoming == EditorTool::highlight)
        currentAppearance.highlightStyle = HighlightStyle::stroke;
    if (incoming == EditorTool::number)
        currentAppearance.numberValue = nextNumber;
    if (contextKind == AnnotationKind::highlight)
        highlightInk = ink;
    else if (contextKind != AnnotationKind::redact)
        drawingInk = ink;
    ink = incoming == EditorTool::highlight ? highlightInk : drawingInk;
}

void ToolSettings::advanceNumber() {
    nextNumber = nextNumber >= lastNumber ? 1 : nextNumber + 1;
    currentAppearance.numberValue = nextNumber;
}

} // namespace vistrel
