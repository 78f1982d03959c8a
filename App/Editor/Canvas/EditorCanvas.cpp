#include "App/Editor/Canvas/EditorCanvas.h"

#include "App/Editor/Canvas/InlineTextView.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace vistrel {

const QString EditorCanvas::objectType = QStringLiteral("com.brennick.vistrel.annotation.v1");
const QString EditorCanvas::selectionType = QStringLiteral("com.brennick.vistrel.annotations.v2");

EditorCanvas::EditorCanvas(std::shared_ptr<DocumentSession> session, Services services,
                           QWidget* parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_services(std::move(services))
    , m_preparation(m_services.prepareResources ? m_services.prepareResources
                                                : MarkupPreviewPreparation::prepareResources) {
    const PixelSize size = imageSize();
    resize(int(size.width), int(size.height));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setObjectName(QStringLiteral("editor.canvas"));
    setAccessibleName(L10n::editorCanvas());
    QPointer<EditorCanvas> self(this);
    m_preparation.setOnChange([self] {
        if (!self)
            return;
        self->update();
        self->notifyStatus();
    });
    prepareMarkup();
}

EditorCanvas::~EditorCanvas() = default;

const EditState& EditorCanvas::edits() const {
    return m_session->document().edits;
}

PixelSize EditorCanvas::imageSize() const {
    return m_session->asset()->pixelSize();
}

PixelRect EditorCanvas::canvasRect() const {
    return edits().crop.value_or(m_session->document().pixelSize.bounds());
}

bool EditorCanvas::sameRenderState(const RenderSnapshot& a, const RenderSnapshot& b) {
    return a.asset() == b.asset() && a.document().edits == b.document().edits &&
           a.document().content == b.document().content;
}

bool EditorCanvas::showsCurrentState(const RenderSnapshot& snapshot) const {
    const ShotDocument& current = m_session->document();
    return snapshot.asset() == m_session->asset() && snapshot.document().edits == current.edits &&
           snapshot.document().content == current.content;
}

void EditorCanvas::refuse() const {
    if (!m_services.prohibitedActivation && m_services.beep)
        m_services.beep();
}

void EditorCanvas::notifyTool() {
    if (const auto callback = onTool)
        callback();
}

void EditorCanvas::notifyStatus() {
    if (const auto callback = onStatus)
        callback();
}

// Hands the annotations the preview shows to the preparation; never changes the document.
void EditorCanvas::prepareMarkup() {
    std::vector<Annotation> annotations = edits().annotations;
    if (m_draft) {
        const auto same = std::find_if(annotations.begin(), annotations.end(),
                                       [&](const Annotation& a) { return a.id == m_draft->id; });
        if (same != annotations.end())
            *same = *m_draft;
        else
            annotations.push_back(*m_draft);
    }
    const bool hasLens = std::any_of(annotations.begin(), annotations.end(), [](const auto& a) {
        return a.kind == AnnotationKind::magnifier;
    });
    if (m_tool == EditorTool::magnifier && !hasLens) {
        const double d = m_settings.magnifierDiameter;
        Annotation lens = m_settings.makeAnnotation(AnnotationKind::magnifier,
                                                    {{-d / 2, -d / 2}, {d / 2, d / 2}});
        lens.magnifierSource = DraftGeometry::clampedSample({0, 0}, imageSize());
        annotations.push_back(std::move(lens));
    }
    const auto& output = edits().output;
    if (output && output->frame && output->frame->image) {
        Annotation background(AnnotationKind::image);
        background.points = {{0, 0}};
        background.lineWidth = 4;
        background.fontSize = 28;
        background.imageReference = output->frame->image;
        annotations.push_back(std::move(background));
    }
    std::vector<DocumentAssetReference> references;
    for (const Annotation& annotation : annotations)
        if (annotation.imageReference)
            references.push_back(*annotation.imageReference);
    auto assets = m_session->assets().selecting(references);
    m_preparation.update(m_session->asset(), annotations, assets ? *assets : m_session->assets());
    preparePixelSampler();
}

void EditorCanvas::releaseMosaicOverlays() {
    m_preparation.release();
    dropPixelSampler();
    cancelCropSnap();
}

void EditorCanvas::prepareForEditing(bool crop, std::optional<EditorTool> preferredTool) {
    if (!m_hasOpenedForEditing) {
        const bool hasAnnotations = !edits().annotations.empty();
        const EditorTool fallback = hasAnnotations ? EditorTool::select : EditorTool::arrow;
        EditorTool opening = preferredTool.value_or(fallback);
        if (opening == EditorTool::crop || (opening == EditorTool::select && !hasAnnotations))
            opening = fallback;
        setTool(opening);
        m_hasOpenedForEditing = true;
    }
    if (crop && m_tool != EditorTool::crop)
        setTool(EditorTool::crop);
}

void EditorCanvas::setTool(EditorTool requested) {
    if (!commitStrokeWidthEdit() || !finishText() || !commitDrawingDraft())
        return;
    EditorTool next = requested;
    bool enteringCrop = false;
    if (requested == EditorTool::crop) {
        if (m_tool != EditorTool::crop) {
            m_toolBeforeCrop = m_tool;
            enteringCrop = true;
        } else if (m_toolBeforeCrop != EditorTool::crop) {
            next = m_toolBeforeCrop;
        } else {
            enteringCrop = true;
        }
    }
    m_settings.switchTool(m_tool, next, contextKind());
    m_draft.reset();
    m_start.reset();
    setSelectedID(std::nullopt);
    m_tool = next;
    m_magnifierHover.reset();
    m_measurement.reset();
    m_measurementStart.reset();
    m_pixelHover.reset();
    m_sampledPixel.reset();
    cancelCropSnap();
    // Choosing the eyedropper again keeps a ready sampler.
    if (next != EditorTool::eyedropper)
        dropPixelSampler();
    if (enteringCrop)
        m_cropDraft = edits().crop.value_or(imageSize().bounds());
    else
        m_cropDraft.reset();
    updateCanvasFrame();
    prepareMarkup();
    update();
    setFocus(Qt::OtherFocusReason);
    notifyTool();
}

void EditorCanvas::setAppearance(const AnnotationAppearance& appearance) {
    if (!m_textView) {
        if (selectedAnnotationIDs().size() >= 2 || m_selection.anyLocked(edits())) {
            refuse();
            return;
        }
    }
    if (!commitStrokeWidthEdit())
        return;
    Annotation prototype = m_settings.makeAnnotation(contextKind().value_or(AnnotationKind::arrow),
                                                     {{0, 0}, {50, 50}});
    prototype.appearance = appearance;
    if (prototype.kind == AnnotationKind::image)
        prototype.kind = AnnotationKind::rectangle;
    EditState check;
    check.annotations = {prototype};
    if (!check.validated(imageSize())) {
        refuse();
        return;
    }
    const AnnotationAppearance previous = m_settings.currentAppearance;
    m_settings.currentAppearance = appearance;
    if (m_textView) {
        updateInlineAppearance();
        resizeTextInput();
        update();
        notifyTool();
        return;
    }
    if (m_tool == EditorTool::select && m_selection.primary()) {
        EditState changed = edits();
        Annotation* target = nullptr;
        for (Annotation& annotation : changed.annotations)
            if (annotation.id == *m_selection.primary())
                target = &annotation;
        if (!target) {
            m_settings.currentAppearance = previous;
            return;
        }
        target->appearance = appearance;
        if (target->kind == AnnotationKind::text || target->kind == AnnotationKind::callout)
            fitTextBounds(*target);
        if (!m_session->commit(changed)) {
            m_settings.currentAppearance = previous;
            refuse();
            return;
        }
    } else {
        m_settings.toolAppearances[m_tool] = appearance;
        if (m_tool == EditorTool::number)
            m_settings.nextNumber = appearance.numberValue;
    }
    prepareMarkup();
    update();
    notifyTool();
}

// Zoom and layout

std::optional<OutputProjection> EditorCanvas::outputProjection() const {
    return CanvasSpace::projection(m_session->document(), m_tool == EditorTool::crop);
}

PixelRect EditorCanvas::canvasLayoutRect() const {
    return CanvasSpace::layoutRect(m_session->document(), imageSize(), outputProjection());
}

CanvasSpace EditorCanvas::space() const {
    return CanvasSpace::of(m_session->document(), imageSize(), m_zoom, m_tool == EditorTool::crop);
}

QRectF EditorCanvas::sourceRect(const QRectF& viewRect) const {
    return space().sourceRect(viewRect);
}

QRectF EditorCanvas::viewRect(const QRectF& sourceRect) const {
    return space().viewRect(sourceRect);
}

void EditorCanvas::setSourceViewport(std::optional<SourceViewport> viewport) {
    m_sourceViewport = std::move(viewport);
    update();
}

void EditorCanvas::setZoom(double zoom) {
    m_zoom = zoom;
    updateCanvasFrame();
    if (m_textView) {
        updateInlineAppearance();
        resizeTextInput();
    }
    update();
    if (const auto callback = onViewportChange)
        callback();
}

QScrollArea* EditorCanvas::scrollArea() const {
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(ancestor))
            return area->widget() == this ? area : nullptr;
    return nullptr;
}

// Keeps content at the same source position in place on screen when the layout origin moves.
void EditorCanvas::updateCanvasFrame() {
    const CanvasSpace current = space();
    const PixelRect layout = current.layout();
    const QPointF previous = m_lastLayoutOrigin;
    const QSizeF size = current.viewSize();
    const QSize whole(std::max(1, int(std::ceil(size.width()))),
                      std::max(1, int(std::ceil(size.height()))));
    if (this->size() != whole)
        resize(whole);
    m_lastLayoutOrigin = QPointF(layout.x, layout.y);
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    const QPointF shift((previous.x() - layout.x) * m_zoom, (previous.y() - layout.y) * m_zoom);
    if (shift.isNull())
        return;
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() +
                                          int(std::lround(shift.x())));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() +
                                        int(std::lround(shift.y())));
}

QRectF EditorCanvas::visibleSourceRect() const {
    const QRect visible = visibleRegion().boundingRect();
    return sourceRect(visible.isEmpty() ? rect() : visible);
}

// Selection

EditorCanvas::Selection EditorCanvas::selectedAnnotationIDs() const {
    return m_selection.existing(edits());
}

void EditorCanvas::setSelectedID(std::optional<QUuid> id) {
    m_selection.setSelectedID(id, edits());
}

void EditorCanvas::select(const Selection& ids, std::optional<QUuid> primary) {
    m_selection.select(ids, primary, edits());
}

void EditorCanvas::adoptStyle(const Annotation& annotation) {
    m_settings.adoptStyle(annotation);
}

std::optional<AnnotationKind> EditorCanvas::contextKind() const {
    if (m_textView)
        return m_textKind;
    if (m_tool != EditorTool::select)
        return EditorTools::kind(m_tool);
    if (selectedAnnotationIDs().size() != 1)
        return std::nullopt;
    const Annotation* primary = m_selection.primaryAnnotation(edits());
    if (!primary || primary->isLocked)
        return std::nullopt;
    return primary->kind;
}

std::optional<QString> EditorCanvas::selectionAccessibilitySummary() const {
    return m_selection.accessibilitySummary(edits());
}

bool EditorCanvas::selectObjects(const Selection& ids) {
    if (!flushDraft())
        return false;
    select(ids, std::nullopt);
    if (ids.size() == 1)
        if (const Annotation* annotation = findAnnotation(edits(), *ids.begin()))
            adoptStyle(*annotation);
    update();
    notifyTool();
    return true;
}

bool EditorCanvas::applySelectionResult(const AnnotationCommands::Change& result,
                                        const DocumentAssets& adding) {
    if (!m_session->commit(result.edits, adding)) {
        refuse();
        return false;
    }
    prepareMarkup();
    select(result.selection, m_selection.primary());
    if (m_selection.ids().size() == 1)
        if (const Annotation* primary = m_selection.primaryAnnotation(edits()))
            adoptStyle(*primary);
    update();
    notifyTool();
    return true;
}

} // namespace vistrel
