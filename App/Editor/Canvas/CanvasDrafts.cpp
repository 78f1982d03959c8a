// Pending work of the canvas: drafts, drags and how they end.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"
#include "VistrelKit/Rendering/TextAnnotationLayout.h"

namespace vistrel {

bool EditorCanvas::commitDrawingDraft() {
    if (!m_dragSelectionIDs.isEmpty()) {
        auto moved = AnnotationCommands::translated(m_dragSelectionIDs, edits(),
                                                    m_dragTranslation.x, m_dragTranslation.y);
        if (!moved) {
            refuse();
            return false;
        }
        if (!applySelectionResult(*moved, DocumentAssets::empty()))
            return false;
        m_dragSelectionIDs.clear();
        m_dragTranslation = {};
        m_dragSelectionBounds.reset();
    }
    m_marqueeStart.reset();
    m_marqueeRect.reset();
    m_selectionBeforeMarquee.clear();
    if (!m_draft)
        return true;

    const bool isNew = findAnnotation(edits(), m_draft->id) == nullptr;
    const PixelRect bounds = AnnotationGeometry::bounds(*m_draft);
    if (isNew && bounds.width < 2 && bounds.height < 2) {
        m_draft.reset();
        update();
        return true;
    }
    EditState changed = edits();
    bool replaced = false;
    for (Annotation& annotation : changed.annotations)
        if (annotation.id == m_draft->id) {
            annotation = *m_draft;
            replaced = true;
        }
    if (!replaced)
        changed.annotations.push_back(*m_draft);
    if (!m_session->commit(changed)) {
        refuse();
        return false;
    }
    const Annotation committed = *std::exchange(m_draft, std::nullopt);
    prepareMarkup();
    if (m_tool == EditorTool::number)
        m_settings.advanceNumber();
    if (m_tool == EditorTool::select) {
        setSelectedID(committed.id);
        adoptStyle(committed);
    } else {
        setSelectedID(std::nullopt);
    }
    // The document changed: undo, the objects list and the context follow it.
    notifyTool();
    update();
    return true;
}

void EditorCanvas::cancelDraft() {
    if (cancelStrokeWidthEdit())
        return;
    if (m_textView) {
        cancelText();
        return;
    }
    const std::optional<PixelRect> pressCrop = m_start ? m_originalCrop : std::nullopt;
    m_draft.reset();
    m_start.reset();
    m_original.reset();
    m_originalCrop.reset();
    m_handle.reset();
    m_movingCrop = false;
    m_movingMagnifierSource = false;
    m_dragSelectionIDs.clear();
    m_dragSelectionBounds.reset();
    m_dragTranslation = {};
    m_marqueeStart.reset();
    m_marqueeRect.reset();
    m_selectionBeforeMarquee.clear();
    m_magnifierHover.reset();
    if (m_tool == EditorTool::crop)
        m_cropDraft = pressCrop ? pressCrop : edits().crop.value_or(imageSize().bounds());
    else
        m_cropDraft.reset();
    setSelectedID(std::nullopt);
    update();
    notifyTool();
}

bool EditorCanvas::flushDraft() {
    if (!commitStrokeWidthEdit() || !finishText())
        return false;
    if (m_tool == EditorTool::crop)
        return m_cropDraft ? setCropBounds(*m_cropDraft) : true;
    if (!commitDrawingDraft())
        return false;
    m_start.reset();
    m_original.reset();
    m_handle.reset();
    return true;
}

bool EditorCanvas::settle() {
    return commitStrokeWidthEdit() && finishText() && commitDrawingDraft();
}

void EditorCanvas::fitTextBounds(Annotation& annotation) const {
    const PixelRect anchor = AnnotationGeometry::textBounds(annotation);
    const PixelSize source = imageSize();
    const PixelRect canvas = canvasRect();
    const bool wholeSource = canvas == source.bounds() && m_session->document().pixelSize == source;
    const auto fitted =
        wholeSource && annotation.appearance == AnnotationAppearance()
            ? TextAnnotationLayout::fittedBounds(annotation.text, annotation.fontSize,
                                                 annotation.fontWeight, anchor, source)
            : TextAnnotationLayout::fittedBounds(annotation.text, annotation.fontSize,
                                                 annotation.fontWeight, annotation.appearance,
                                                 anchor, canvas);
    if (!fitted)
        return;
    std::vector<PixelPoint> corners = {{fitted->x, fitted->y},
                                       {fitted->x + fitted->width, fitted->y + fitted->height}};
    if (annotation.kind == AnnotationKind::callout && !annotation.points.empty())
        corners.insert(corners.begin(), annotation.points.front());
    annotation.points = std::move(corners);
}

// The lens that follows the pointer before the first one is placed.
std::optional<Annotation> EditorCanvas::magnifierPreview() const {
    if (m_tool != EditorTool::magnifier || !m_magnifierHover || m_start)
        return std::nullopt;
    const double r = m_settings.magnifierDiameter / 2;
    const PixelPoint c = *m_magnifierHover;
    Annotation lens = m_settings.makeAnnotation(AnnotationKind::magnifier,
                                                {{c.x - r, c.y - r}, {c.x + r, c.y + r}});
    lens.magnifierSource = DraftGeometry::clampedSample(c, imageSize());
    return lens;
}

// The committed annotations with what is not committed yet put in their place.
std::vector<Annotation> EditorCanvas::liveAnnotations() const {
    std::vector<Annotation> live;
    live.reserve(edits().annotations.size() + 2);
    const std::optional<Annotation> decoration = inlineTextDecoration();
    bool draftPlaced = false;
    for (const Annotation& annotation : edits().annotations) {
        if (m_textID && annotation.id == *m_textID) {
            if (decoration)
                live.push_back(*decoration);
            continue;
        }
        const bool isDraft = m_draft && m_draft->id == annotation.id;
        draftPlaced = draftPlaced || isDraft;
        live.push_back(isDraft ? *m_draft : annotation);
        Annotation& added = live.back();
        if (m_strokeWidthEdit && m_strokeWidthEdit->annotationID == added.id)
            added.lineWidth = m_strokeWidthEdit->width;
        if (m_dragSelectionIDs.contains(added.id) && added.kind != AnnotationKind::pen)
            AnnotationGeometry::translate(added, m_dragTranslation.x, m_dragTranslation.y);
    }
    if (m_draft && !draftPlaced)
        live.push_back(*m_draft);
    if (!m_textID && decoration)
        live.push_back(*decoration);
    if (!m_draft)
        if (auto preview = magnifierPreview())
            live.push_back(std::move(*preview));
    return live;
}

} // namespace vistrel
