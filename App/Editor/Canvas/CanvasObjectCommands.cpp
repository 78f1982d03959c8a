// Commands over whole annotations and the document's styles. Each settles pending input, runs
// a pure command on a copy of the edits and commits at most one undo step.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "App/Editor/Canvas/InlineTextView.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"

#include <cmath>

namespace vistrel {

namespace {

constexpr double duplicateOffset = 12;
constexpr double minimumLensDiameter = 24;
constexpr double maximumLensDiameter = 2048;

bool hasNoOpacity(AnnotationKind kind) {
    return kind == AnnotationKind::highlight || kind == AnnotationKind::redact ||
           kind == AnnotationKind::spotlight || kind == AnnotationKind::image;
}

} // namespace

bool EditorCanvas::runSelectionCommand(
    const std::function<Result<AnnotationCommands::Change, DocumentFailure>(
        const Selection&, const EditState&)>& command) {
    if (!settle())
        return false;
    const Selection selected = selectedAnnotationIDs();
    if (selected.isEmpty())
        return false;
    auto result = command(selected, edits());
    if (!result) {
        refuse();
        return false;
    }
    return applySelectionResult(*result, DocumentAssets::empty());
}

void EditorCanvas::deleteSelection() {
    runSelectionCommand(AnnotationCommands::deleted);
}

void EditorCanvas::duplicateSelection() {
    const auto projection = outputProjection();
    runSelectionCommand([&](const Selection& ids, const EditState& state) {
        return AnnotationCommands::duplicated(ids, state, duplicateOffset, duplicateOffset,
                                              projection);
    });
}

void EditorCanvas::groupSelection() {
    runSelectionCommand(AnnotationCommands::grouped);
}

void EditorCanvas::ungroupSelection() {
    runSelectionCommand(AnnotationCommands::ungrouped);
}

void EditorCanvas::changeSelectionLayer(AnnotationCommands::Layer layer) {
    runSelectionCommand([layer](const Selection& ids, const EditState& state) {
        return AnnotationCommands::reordered(ids, state, layer);
    });
}

// Alignment edges and distribution axes are those the user sees, after rotation and flips.
void EditorCanvas::alignSelection(AnnotationCommands::Alignment alignment) {
    const auto projection = outputProjection();
    runSelectionCommand([&](const Selection& ids, const EditState& state) {
        return AnnotationCommands::aligned(ids, state, alignment, projection);
    });
}

void EditorCanvas::distributeSelection(AnnotationCommands::Axis axis) {
    const auto projection = outputProjection();
    runSelectionCommand([&](const Selection& ids, const EditState& state) {
        return AnnotationCommands::distributed(ids, state, axis, projection);
    });
}

void EditorCanvas::toggleSelectionLock() {
    const bool lock = !m_selection.anyLocked(edits());
    runSelectionCommand([lock](const Selection& ids, const EditState& state) {
        return AnnotationCommands::locked(ids, state, lock);
    });
}

void EditorCanvas::unlockAllAnnotations() {
    if (!flushDraft())
        return;
    Selection all;
    for (const Annotation& annotation : edits().annotations)
        all.insert(annotation.id);
    auto unlocked = AnnotationCommands::locked(all, edits(), false);
    if (!unlocked)
        return;
    const Selection selected = selectedAnnotationIDs();
    if (!m_session->commit(unlocked->edits))
        return;
    prepareMarkup();
    select(selected, m_selection.primary());
    update();
    notifyTool();
}

void EditorCanvas::deleteAllAnnotations() {
    if (!settle() || edits().annotations.empty())
        return;
    EditState changed = edits();
    std::erase_if(changed.annotations, [](const Annotation& a) { return !a.isLocked; });
    if (!m_session->commit(changed)) {
        refuse();
        return;
    }
    prepareMarkup();
    setSelectedID(std::nullopt);
    update();
    notifyTool();
}

void EditorCanvas::selectAll() {
    if (!flushDraft())
        return;
    setTool(EditorTool::select);
    Selection all;
    for (const Annotation& annotation : edits().annotations)
        all.insert(annotation.id);
    select(all, std::nullopt);
    update();
    notifyTool();
}

void EditorCanvas::setAnnotationOpacity(double opacity) {
    if (!(opacity >= 0 && opacity <= 1))
        return;
    if (!commitStrokeWidthEdit())
        return;
    const auto kind = contextKind();
    if (!kind || hasNoOpacity(*kind))
        return;
    if (m_textView) {
        m_settings.currentOpacity = opacity;
        updateInlineAppearance();
    } else if (m_tool == EditorTool::select && m_selection.primary()) {
        EditState changed = edits();
        bool found = false;
        for (Annotation& annotation : changed.annotations)
            if (annotation.id == *m_selection.primary()) {
                annotation.opacity = opacity;
                found = true;
            }
        if (!found)
            return;
        if (!m_session->commit(changed)) {
            refuse();
            return;
        }
        prepareMarkup();
        m_settings.currentOpacity = opacity;
    } else {
        m_settings.toolOpacities[m_tool] = opacity;
        m_settings.currentOpacity = opacity;
    }
    update();
    notifyTool();
}

void EditorCanvas::applyStyleToSelection() {
    if (!m_textView && (selectedAnnotationIDs().size() > 1 || m_selection.anyLocked(edits()))) {
        refuse();
        return;
    }
    if (!commitStrokeWidthEdit())
        return;
    if (m_textView) {
        updateInlineAppearance();
        resizeTextInput();
        return;
    }
    if (!m_selection.primary())
        return;
    EditState changed = edits();
    Annotation* target = nullptr;
    for (Annotation& annotation : changed.annotations)
        if (annotation.id == *m_selection.primary())
            target = &annotation;
    if (!target)
        return;
    const ToolSettings& s = m_settings;
    switch (target->kind) {
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
        target->fillStyle = s.fillStyle;
        [[fallthrough]];
    case AnnotationKind::arrow:
    case AnnotationKind::curvedArrow:
    case AnnotationKind::line:
    case AnnotationKind::pen:
    case AnnotationKind::number:
    case AnnotationKind::magnifier:
    case AnnotationKind::spotlight:
    case AnnotationKind::image:
        target->color = s.ink;
        target->lineWidth = s.lineWidth;
        break;
    case AnnotationKind::highlight:
        target->color = s.ink;
        target->opacity = s.highlightOpacity;
        if (target->appearance.highlightStyle == HighlightStyle::stroke)
            target->lineWidth = s.lineWidth;
        break;
    case AnnotationKind::redact:
        target->redactionStyle = s.redactionStyle;
        target->mosaicBlockSize = s.mosaicBlockSize;
        break;
    case AnnotationKind::text:
    case AnnotationKind::callout: {
        const bool refit = target->fontSize != s.fontSize || target->fontWeight != s.fontWeight;
        target->color = s.ink;
        target->fontSize = s.fontSize;
        target->fontWeight = s.fontWeight;
        if (refit)
            fitTextBounds(*target);
        break;
    }
    }
    if (!m_session->commit(changed)) {
        if (const Annotation* held = m_selection.primaryAnnotation(edits()))
            adoptStyle(*held);
        refuse();
        notifyTool();
        return;
    }
    prepareMarkup();
    update();
}

void EditorCanvas::setMagnifierDiameter(double diameter) {
    if (selectedAnnotationIDs().size() > 1 || m_selection.anyLocked(edits())) {
        refuse();
        return;
    }
    if (!std::isfinite(diameter) || diameter < minimumLensDiameter ||
        diameter > maximumLensDiameter)
        return;
    if (!commitStrokeWidthEdit() || !commitDrawingDraft())
        return;
    if (m_tool == EditorTool::select && m_selection.primary()) {
        EditState changed = edits();
        Annotation* lens = nullptr;
        for (Annotation& annotation : changed.annotations)
            if (annotation.id == *m_selection.primary())
                lens = &annotation;
        if (!lens || lens->kind != AnnotationKind::magnifier)
            return;
        const PixelRect bounds = AnnotationGeometry::bounds(*lens);
        const QPointF centre = toQRectF(bounds).center();
        const Annotation original = *lens;
        DraftGeometry::resizeAnnotation(
            *lens, original,
            QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter), false,
            {});
        if (!m_session->commit(changed)) {
            refuse();
            return;
        }
        prepareMarkup();
    }
    m_settings.magnifierDiameter = diameter;
    update();
    notifyTool();
}

void EditorCanvas::setCanvasStyle(const CanvasStyle& style) {
    if (!settle())
        return;
    EditState changed = edits();
    changed.canvas = style;
    if (!m_session->commit(changed)) {
        refuse();
        return;
    }
    prepareMarkup();
    update();
    notifyTool();
}

bool EditorCanvas::setOutputStyle(const std::optional<OutputStyle>& style,
                                  const DocumentAssets& adding) {
    if (!flushDraft())
        return false;
    EditState changed = edits();
    changed.output = style;
    if (!m_session->commit(changed, adding))
        return false;
    prepareMarkup();
    updateCanvasFrame();
    update();
    notifyTool();
    if (const auto callback = onViewportChange)
        callback();
    return true;
}

Result<void, DocumentFailure> EditorCanvas::importImage(const QByteArray& pngData) {
    if (!settle())
        return failure(DocumentFailure::invalid);
    VISTREL_TRY(const DocumentAsset asset, DocumentAsset::make(pngData, QUuid::createUuid()));
    const PixelRect target = canvasRect();
    const PixelSize size = asset.reference().pixelSize();
    const PixelPoint corner{target.x + (target.width - double(size.width)) / 2,
                            target.y + (target.height - double(size.height)) / 2};
    Annotation image = m_settings.makeAnnotation(
        AnnotationKind::image,
        {corner, {corner.x + double(size.width), corner.y + double(size.height)}});
    image.imageReference = asset.reference();
    VISTREL_TRY(const DocumentAssets assets, DocumentAssets::make({asset}));
    EditState changed = edits();
    changed.annotations.push_back(image);
    if (!m_session->commit(changed, assets))
        return failure(DocumentFailure::invalid);
    prepareMarkup();
    setTool(EditorTool::select);
    setSelectedID(image.id);
    adoptStyle(image);
    prepareMarkup();
    update();
    notifyTool();
    return {};
}

// Pending input is settled by the output-style commit, after the picture was accepted.
Result<void, DocumentFailure> EditorCanvas::importBackground(const QByteArray& pngData) {
    VISTREL_TRY(const DocumentAsset asset, DocumentAsset::make(pngData, QUuid::createUuid()));
    OutputStyle style = edits().output.value_or(
        OutputStyle{.transform = {OutputTransform::Rotation::zero, false, false}, .frame = {}});
    OutputFrame frame = style.frame.value_or(OutputFrame{});
    frame.background = OutputFrame::Background::image;
    frame.image = asset.reference();
    style.frame = frame;
    VISTREL_TRY(const DocumentAssets assets, DocumentAssets::make({asset}));
    if (!setOutputStyle(style, assets))
        return failure(DocumentFailure::invalid);
    return {};
}

} // namespace vistrel
