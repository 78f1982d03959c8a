// The saved annotation styles on the canvas: the kind they apply to, the current style, and
// applying one.

#include "App/Editor/Canvas/EditorCanvas.h"

namespace vistrel {

std::optional<AnnotationKind> EditorCanvas::annotationStyleKind() const {
    const Selection ids = selectedAnnotationIDs();
    std::optional<AnnotationKind> shared;
    if (ids.isEmpty()) {
        shared = EditorTools::kind(m_tool);
    } else {
        for (const Annotation& annotation : edits().annotations) {
            if (!ids.contains(annotation.id))
                continue;
            if (annotation.isLocked || (shared && *shared != annotation.kind))
                return std::nullopt;
            shared = annotation.kind;
        }
    }
    if (shared == AnnotationKind::image)
        return std::nullopt;
    return shared;
}

Result<AnnotationStyle, AnnotationStyle::Failure> EditorCanvas::currentAnnotationStyle() const {
    const std::optional<AnnotationKind> kind = annotationStyleKind();
    if (!kind)
        return failure(AnnotationStyle::Failure(DocumentFailure::invalid));
    const Selection ids = selectedAnnotationIDs();
    const std::vector<Annotation>& annotations = edits().annotations;
    for (auto annotation = annotations.rbegin(); annotation != annotations.rend(); ++annotation)
        if (ids.contains(annotation->id))
            return AnnotationStyle::of(*annotation);
    return AnnotationStyle::of(m_settings.makeAnnotation(*kind, {{0, 0}, {50, 50}}));
}

bool EditorCanvas::applyAnnotationStyle(const AnnotationStyle& style) {
    if (!flushDraft())
        return false;
    if (!style.validated()) {
        refuse();
        return false;
    }
    if (const Selection ids = selectedAnnotationIDs(); !ids.isEmpty()) {
        const auto change = style.applying(ids, edits(), canvasRect());
        if (!change) {
            refuse();
            return false;
        }
        return applySelectionResult(*change, DocumentAssets::empty());
    }
    // Nothing selected: the style becomes the settings of its kind's tool.
    const EditorTool tool = EditorTools::tool(style.kind);
    setTool(tool);
    const double diameter = m_settings.magnifierDiameter;
    m_settings.adoptStyle(style.prototype());
    m_settings.magnifierDiameter = diameter;
    m_settings.fontWeight = style.fontWeight;
    if (style.kind == AnnotationKind::highlight) {
        m_settings.highlightInk = style.color;
    } else {
        m_settings.drawingInk = style.color;
        if (style.kind == AnnotationKind::number)
            m_settings.currentAppearance.numberValue = m_settings.nextNumber;
    }
    m_settings.toolAppearances[tool] = m_settings.currentAppearance;
    m_settings.toolOpacities[tool] = m_settings.currentOpacity;
    prepareMarkup();
    update();
    notifyTool();
    return true;
}

} // namespace vistrel
