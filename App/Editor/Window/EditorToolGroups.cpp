#include "App/Editor/Window/EditorToolGroups.h"

#include <algorithm>

namespace vistrel::EditorToolGroups {

std::vector<EditorTool> variants(EditorTool key) {
    switch (key) {
    case EditorTool::arrow:
        return {EditorTool::arrow, EditorTool::curvedArrow};
    case EditorTool::rectangle:
        return {EditorTool::rectangle, EditorTool::ellipse};
    case EditorTool::text:
        return {EditorTool::text, EditorTool::callout};
    default:
        return {key};
    }
}

bool isVariant(EditorTool key, EditorTool tool) {
    const std::vector<EditorTool> group = variants(key);
    return std::ranges::find(group, tool) != group.end();
}

const std::vector<EditorTool>& precisionTools() {
    static const std::vector<EditorTool> tools{EditorTool::eyedropper, EditorTool::ruler};
    return tools;
}

bool isPrecision(EditorTool tool) {
    return std::ranges::find(precisionTools(), tool) != precisionTools().end();
}

} // namespace vistrel::EditorToolGroups
