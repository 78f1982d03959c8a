// Crop editing: every accepted change of the crop is committed at once as one undo step; the
// crop draft is the working rectangle a drag moves ahead of the committed crop.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "VistrelKit/Editing/DraftGeometry.h"

#include <cmath>

namespace vistrel {

namespace {

constexpr double maximumCustomRatio = 1000;

bool usableRatio(std::optional<double> ratio) {
    return ratio && std::isfinite(*ratio) && *ratio > 0;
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
    // An unchanged crop is accepted: applying or confirming it is no refusal.
    if (changed == edits()) {
        m_cropDraft = whole;
        return true;
    }
    if (!m_session->commit(changed)) {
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

} // namespace vistrel
