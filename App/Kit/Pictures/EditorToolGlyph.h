#pragma once

#include "App/Kit/Pictures/Glyph.h"
#include "VistrelKit/Editing/EditorTool.h"

namespace vistrel {

// The glyph of each editor tool, 24 × 24, named by the tool's localised name. Rectangle and
// ellipse follow the fill style, redact the redaction style; the others ignore both.
namespace EditorToolGlyph {

inline constexpr double side = 24;

Glyph image(EditorTool tool, ShapeFillStyle fillStyle, RedactionStyle redactionStyle);

// Whether the tool's glyph is painted by filling rather than stroking, for these styles.
bool isFilled(EditorTool tool, ShapeFillStyle fillStyle);

} // namespace EditorToolGlyph

} // namespace vistrel
