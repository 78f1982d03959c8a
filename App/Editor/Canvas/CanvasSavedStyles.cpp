// Saved annotation styles on the canvas: which kind's styles apply now, the style to save, and
// a saved style applied to the selection or, with nothing selected, made the tool setting.

#include "App/Editor/Canvas/EditorCanvas.h"

namespace vistrel {

std::optional<AnnotationKind> EditorCanvas::annotationStyleKind() const {
    const Selection selected = selectedAnnotationIDs();
    std::optional<AnnotationKind> kind;
    if (selected.isEmpty()) {
        kind = EditorTools::kind(m_tool);
    } else {
        for (const Annotation& annotation : edits().annotations) {
            if (!selected.contains(annotation.id))
                continue;
            if (annotation.isLocked || (kind && *kind != annotation.kind))
                return std::nullopt;
            kind = annotation.kind;
        }
    }
    // Pictures have no style.
    if (kind == AnnotationKind::image)
        return std::nullopt;
    return kind;
}

Result<AnnotationStyle, AnnotationStyle::Failure> EditorCanvas::currentAnnotationStyle() const {
    const auto kind = annotationStyleKind();
    if (!kind)
        return failure(DocumentFailure::invalid);
    const Selection selected = selectedAnnotationIDs();
    if (selected.isEmpty())
        return AnnotationStyle::of(m_settings.makeAnnotation(*kind, {{0, 0}, {50, 50}}));
    const auto& annotations = edits().annotations;
    const auto topmost = std::find_if(annotations.rbegin(), annotations.rend(),
                                      [&](const Annotation& a) { return selected.contains(a.id); });
    return AnnotationStyle::of(*topmost);
}

bool EditorCanvas::applyAnnotationStyle(const AnnotationStyle& style) {
    if (!flushDraft())
        return false;
    if (!style.validated()) {
        refuse();
        return false;
    }
    const Selection selected = selectedAnnotationIDs();
    if (!selected.isEmpty()) {
        auto applied = style.applying(selected, edits(), canvasRect());
        if (!applied) {
            refuse();
            return false;
        }
        return applySelectionResult(*applied, DocumentAssets::empty());
    }
    const EditorTool tool = EditorTools::tool(style.kind);
    setTool(tool);
    if (m_tool != tool)
        return false;
    const double lensDiameter = m_settings.magnifierDiameter;
    adoptStyle(style.prototype());
    m_settings.magnifierDiameter = lensDiameter;
    m_settings.fontWeight = style.fontWeight;
    if (style.kind == AnnotationKind::highlight) {
        m_settings.highlightInk = style.color;
    } else {
        m_settings.drawingInk = style.color;
        // The badge sequence continues.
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
