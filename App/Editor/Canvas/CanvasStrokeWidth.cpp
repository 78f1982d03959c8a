// The live stroke-width edit of the window's slider: previews a width on the selection (or on
// the tool) and commits the whole drag as one undo step.

#include "App/Editor/Canvas/EditorCanvas.h"

#include <cmath>

namespace vistrel {

namespace {

constexpr double minimumStrokeWidth = 1;
constexpr double maximumStrokeWidth = 20;

} // namespace

std::optional<QUuid> EditorCanvas::beginStrokeWidthEdit() {
    if (selectedAnnotationIDs().size() >= 2 || m_selection.anyLocked(edits()) ||
        m_strokeWidthEdit || m_textView || m_draft || m_start)
        return std::nullopt;
    const auto kind = contextKind();
    if (!kind || *kind == AnnotationKind::text || *kind == AnnotationKind::redact ||
        (*kind == AnnotationKind::highlight &&
         m_settings.currentAppearance.highlightStyle != HighlightStyle::stroke))
        return std::nullopt;
    const QUuid token = QUuid::createUuid();
    const std::optional<QUuid> annotation =
        m_tool == EditorTool::select ? m_selection.primary() : std::nullopt;
    m_strokeWidthEdit =
        StrokeWidthEdit{token, annotation, m_tool, m_settings.lineWidth, m_settings.lineWidth};
    return token;
}

bool EditorCanvas::previewStrokeWidth(double width, const QUuid& token) {
    if (!m_strokeWidthEdit || m_strokeWidthEdit->token != token ||
        m_strokeWidthEdit->tool != m_tool)
        return false;
    const std::optional<QUuid> addressed =
        m_tool == EditorTool::select ? m_selection.primary() : std::nullopt;
    if (addressed != m_strokeWidthEdit->annotationID)
        return false;
    if (!std::isfinite(width) || width < minimumStrokeWidth || width > maximumStrokeWidth)
        return false;
    m_strokeWidthEdit->width = std::round(width);
    m_settings.lineWidth = m_strokeWidthEdit->width;
    if (m_strokeWidthEdit->annotationID && isVisible())
        repaint();
    else
        update();
    return true;
}

bool EditorCanvas::commitStrokeWidthEdit(std::optional<QUuid> token) {
    if (!m_strokeWidthEdit || (token && *token != m_strokeWidthEdit->token))
        return true;
    const StrokeWidthEdit edit = *m_strokeWidthEdit;
    if (!edit.annotationID) {
        m_strokeWidthEdit.reset();
        update();
        notifyTool();
        return true;
    }
    if (edit.annotationID != m_selection.primary() ||
        !findAnnotation(edits(), *edit.annotationID)) {
        cancelStrokeWidthEdit();
        return true;
    }
    EditState changed = edits();
    for (Annotation& annotation : changed.annotations)
        if (annotation.id == *edit.annotationID)
            annotation.lineWidth = edit.width;
    if (!m_session->commit(changed)) {
        refuse();
        return false;
    }
    prepareMarkup();
    m_strokeWidthEdit.reset();
    update();
    notifyTool();
    return true;
}

bool EditorCanvas::cancelStrokeWidthEdit(std::optional<QUuid> token) {
    if (!m_strokeWidthEdit || (token && *token != m_strokeWidthEdit->token))
        return false;
    const StrokeWidthEdit edit = *std::exchange(m_strokeWidthEdit, std::nullopt);
    const Annotation* annotation =
        edit.annotationID ? findAnnotation(edits(), *edit.annotationID) : nullptr;
    m_settings.lineWidth = annotation ? annotation->lineWidth : edit.originalToolWidth;
    if (edit.annotationID && isVisible())
        repaint();
    else
        update();
    notifyTool();
    return true;
}

} // namespace vistrel
