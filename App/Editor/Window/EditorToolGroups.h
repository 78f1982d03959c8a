#pragma once

#include "VistrelKit/Editing/EditorTool.h"

#include <vector>

namespace vistrel {

// How the editor window groups its tools: the variants behind one tool-bar button, and the
// precision tools of the more-tools menu.
namespace EditorToolGroups {

// The tools a tool-bar button stands for, in menu order: the arrow with the curved arrow, the
// rectangle with the ellipse, the text with the callout; any other tool alone.
std::vector<EditorTool> variants(EditorTool key);
bool isVariant(EditorTool key, EditorTool tool);

// The eyedropper and the ruler: they sample and measure, and have no options of their own.
const std::vector<EditorTool>& precisionTools();
bool isPrecision(EditorTool tool);

} // namespace EditorToolGroups

} // namespace vistrel
