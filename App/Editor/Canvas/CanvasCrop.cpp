// Crop editing: every accepted change of the crop is committed at once as one undo step; the
// crop draft is the working rectangle a drag moves ahead of the committed crop. A content-edge
// suggestion moves the draft in the background as a preview, without history.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "VistrelKit/Editing/DraftGeometry.h"
#include "VistrelKit/Localisation/L10n.h"

#include <cmath>

namespace vistrel {

namespace {

constexpr double maximumCustomRatio = 1000;

// What the suggestion reports when the shot cannot be rendered or the draft is unusable.
struct SuggestionFailed {};

bool usableRatio(std::optional<double> ratio) {
    return ratio && std::isfinite(*ratio) && *ratio > 0;
}

QString edgeLabel(SelectionSnap::Edge edge) {
    switch (edge) {
    case SelectionSnap::Edge::left:
        return L10n::cropSnapLeft();
    case SelectionSnap::Edge::top:
        return L10n::cropSnapTop();
    case SelectionSnap::Edge::right:
        return L10n::cropSnapRight();
    case SelectionSnap::Edge::bottom:
        return L10n::cropSnapBottom();
    }
    return {};
}

QString summaryOf(const std::vector<SelectionSnap::Candidate>& candidates) {
    QStringList moves;
    for (const SelectionSnap::Candidate& candidate : candidates)
        moves.append(edgeLabel(candidate.edge) + QString::asprintf(" %+.0f px (%.0f%%)",
                                                                   candidate.displacement,
                                                                   candidate.confidence * 100));
    return L10n::cropSnapResult(moves.join(QStringLiteral(" · ")));
}

} // namespace

void EditorCanvas::setCropRatio(std::optional<double> ratio) {
    m_cropRatio = ratio;
    if (m_rememberingCropRatio && usableRatio(ratio))
        m_lastCustomCropRatio = ratio;
}

bool EditorCanvas::setCropBounds(const PixelRect& requested) {
    if (m_tool != EditorTool::crop)
        return false;
    // A crop set by hand always wins over a suggestion still on its way.
    cancelCropSnap();
    if (!std::isfinite(requested.x) || !std::isfinite(requested.y) ||
        !std::isfinite(requested.width) || !std::isfinite(requested.height) ||
        requested.width <= 0 || requested.height <= 0)
        return false;
    QRectF rect = toQRectF(requested);
    if (usableRatio(m_cropRatio))
        rect.setHeight(rect.width() / *m_cropRatio);
    const PixelRect whole = toPixelRect(DraftGeometry::widenedToPixels(rect));
    EditState changed = edits();
    changed.crop = whole == imageSize().bounds() ? std::nullopt : std::optional(whole);
    // An unchanged crop is accepted as a change is: confirming it also clears a suggestion's
    // rectangle and brings the status up to date.
    if (changed != edits() && !m_session->commit(changed)) {
        refuse();
        return false;
    }
    prepareMarkup();
    m_cropDraft = whole;
    updateCanvasFrame();
    update();
    notifyStatus();
    notifyTool();
    return true;
}

void EditorCanvas::setCustomCropRatio(double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0 || ratio > maximumCustomRatio)
        return;
    setCropRatio(ratio);
    if (m_cropDraft)
        setCropBounds(*m_cropDraft);
}

bool EditorCanvas::applyCrop() {
    return m_cropDraft ? setCropBounds(*m_cropDraft) : true;
}

void EditorCanvas::resetCrop() {
    if (m_tool != EditorTool::crop)
        return;
    m_cropRatio.reset();
    setCropBounds(imageSize().bounds());
}

bool EditorCanvas::SnapNeed::operator==(const SnapNeed& other) const {
    return rect == other.rect && sameRenderState(snapshot, other.snapshot);
}

EditorCanvas::SnapPreparation& EditorCanvas::snapPreparation() {
    if (!m_snapPreparation) {
        m_snapPreparation = std::make_unique<SnapPreparation>([](const SnapNeed& need) {
            auto suggestion = SelectionSnap::suggest(need.snapshot, need.rect);
            if (!suggestion)
                throw SuggestionFailed{};
            return *std::move(suggestion);
        });
        QPointer<EditorCanvas> self(this);
        m_snapPreparation->setOnResult([self](const SnapNeed& need, const auto& result) {
            if (self)
                self->cropSnapDelivered(need, result);
        });
    }
    return *m_snapPreparation;
}

void EditorCanvas::cancelCropSnap() {
    if (m_snapPreparation)
        m_snapPreparation->cancel();
    m_snapSummary.reset();
    m_snapCandidates.clear();
}

void EditorCanvas::suggestCropEdges() {
    // Moving single edges would break a locked ratio.
    if (m_tool != EditorTool::crop || !m_cropDraft || m_cropRatio) {
        refuse();
        return;
    }
    m_snapCandidates.clear();
    m_snapSummary = L10n::cropSnapWorking();
    snapPreparation().request(SnapNeed{m_session->snapshot(), *m_cropDraft});
    update();
}

void EditorCanvas::cropSnapDelivered(const SnapNeed& need,
                                     const SnapPreparation::PreparationResult& result) {
    // The user moved the crop or edited the shot meanwhile: the suggestion is stale.
    if (m_tool != EditorTool::crop || !m_cropDraft || *m_cropDraft != need.rect ||
        edits() != need.snapshot.document().edits)
        return;
    if (!result) {
        m_snapSummary = L10n::cropSnapFailed();
    } else {
        m_snapCandidates = result->candidates;
        if (m_snapCandidates.empty()) {
            m_snapSummary = L10n::cropSnapUncertain();
        } else {
            m_cropDraft = result->rect;
            m_snapSummary = summaryOf(m_snapCandidates);
        }
    }
    update();
    notifyStatus();
}

Task<void> EditorCanvas::waitForCropSnap() {
    if (m_snapPreparation)
        co_await m_snapPreparation->waitUntilIdle();
}

} // namespace vistrel
