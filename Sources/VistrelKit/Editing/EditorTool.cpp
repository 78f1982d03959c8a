#include "VistrelKit/Editing/EditorTool.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel::EditorTools {

std::optional<AnnotationKind> kind(EditorTool tool) {
    return fromRawValue<AnnotationKind>(rawValue(tool));
}

EditorTool tool(AnnotationKind kind) {
    return *fromRawValue<EditorTool>(rawValue(kind));
}

QChar shortcut(EditorTool tool) {
    static constexpr std::array<char, 18> letters = {'V', 'C', 'A', 'R', 'O', 'T', 'P', 'H', 'X',
                                                     'L', 'N', 'M', 'S', 'I', 'B', 'Q', 'K', 'U'};
    return QChar(letters[static_cast<std::size_t>(tool)]);
}

QString localizedName(EditorTool tool) {
    switch (tool) {
    case EditorTool::select:
        return L10n::toolSelect();
    case EditorTool::crop:
        return L10n::toolCrop();
    case EditorTool::arrow:
        return L10n::toolArrow();
    case EditorTool::rectangle:
        return L10n::toolRectangle();
    case EditorTool::ellipse:
        return L10n::toolEllipse();
    case EditorTool::text:
        return L10n::toolText();
    case EditorTool::pen:
        return L10n::toolPen();
    case EditorTool::highlight:
        return L10n::toolHighlight();
    case EditorTool::redact:
        return L10n::toolRedact();
    case EditorTool::line:
        return L10n::toolLine();
    case EditorTool::number:
        return L10n::toolNumber();
    case EditorTool::magnifier:
        return L10n::toolMagnifier();
    case EditorTool::spotlight:
        return L10n::toolSpotlight();
    case EditorTool::image:
        return L10n::toolImage();
    case EditorTool::curvedArrow:
        return L10n::toolCurvedArrow();
    case EditorTool::callout:
        return L10n::toolCallout();
    case EditorTool::eyedropper:
        return L10n::toolEyedropper();
    case EditorTool::ruler:
        return L10n::toolRuler();
    }
    return {};
}

} // namespace vistrel::EditorTools
