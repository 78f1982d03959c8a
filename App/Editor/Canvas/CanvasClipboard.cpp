// Annotation copy, cut and paste through the canvas's object pasteboard: one annotation
// travels as the single-annotation packet, several as the multi-annotation one, and a plain
// PNG pastes as an image annotation.

#include "App/Editor/Canvas/EditorCanvas.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Document/AnnotationClipboardPayload.h"
#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/AnnotationSelectionClipboard.h"

namespace vistrel {

std::optional<std::pair<QString, QByteArray>> EditorCanvas::encodedSelection() const {
    const Selection selected = selectedAnnotationIDs();
    if (selected.isEmpty())
        return std::nullopt;
    if (selected.size() == 1)
        if (const Annotation* annotation = findAnnotation(edits(), *selected.begin())) {
            const auto payload = AnnotationClipboardPayload::make(*annotation, m_session->assets());
            auto bytes = payload ? payload->encoded() : failure(DocumentFailure::invalid);
            if (!bytes)
                return std::nullopt;
            return std::pair(objectType, *std::move(bytes));
        }
    const auto packet = AnnotationSelectionClipboard::make(selected, edits(), m_session->assets());
    if (!packet)
        return std::nullopt;
    auto bytes = packet->encoded();
    if (!bytes)
        return std::nullopt;
    return std::pair(selectionType, *std::move(bytes));
}

bool EditorCanvas::copySelectionPacket() {
    if (!commitStrokeWidthEdit() || !commitDrawingDraft() || m_textView)
        return false;
    auto encoded = encodedSelection();
    if (!encoded || !m_services.objectPasteboard) {
        refuse();
        return false;
    }
    m_services.objectPasteboard->clearContents();
    if (!m_services.objectPasteboard->writeItem(
            PasteboardItem::withData(encoded->first, encoded->second))) {
        refuse();
        return false;
    }
    return true;
}

void EditorCanvas::cut() {
    if (!commitStrokeWidthEdit() || !commitDrawingDraft() || m_textView) {
        refuse();
        return;
    }
    auto deletion = AnnotationCommands::deleted(selectedAnnotationIDs(), edits());
    if (!deletion || selectedAnnotationIDs().isEmpty() || !copySelectionPacket()) {
        refuse();
        return;
    }
    applySelectionResult(*deletion, DocumentAssets::empty());
}

void EditorCanvas::pasteSelection() {
    Pasteboard* pasteboard = m_services.objectPasteboard;
    const QByteArray several = pasteboard ? pasteboard->data(selectionType) : QByteArray();
    const QByteArray one = pasteboard ? pasteboard->data(objectType) : QByteArray();
    if (several.isEmpty() && one.isEmpty()) {
        const QByteArray png = pasteboard ? pasteboard->data(PasteboardType::png) : QByteArray();
        if (!png.isEmpty()) {
            if (!importImage(png))
                refuse();
            return;
        }
    }
    if (!settle())
        return;
    if (several.isEmpty() && one.isEmpty()) {
        refuse();
        return;
    }
    std::optional<AnnotationSelectionClipboard> packet;
    if (!several.isEmpty()) {
        if (auto decoded = AnnotationSelectionClipboard::decoded(several))
            packet = *std::move(decoded);
    } else if (auto payload = AnnotationClipboardPayload::decoded(one)) {
        EditState holding;
        holding.annotations = {payload->annotation()};
        if (auto wrapped = AnnotationSelectionClipboard::make({payload->annotation().id}, holding,
                                                              payload->assets()))
            packet = *std::move(wrapped);
    }
    if (!packet) {
        refuse();
        return;
    }
    // Centred in the visible area, then pushed inside the crop (or the image).
    QRectF content;
    for (const Annotation& annotation : packet->annotations())
        content = content.united(toQRectF(AnnotationGeometry::bounds(annotation)));
    const QRectF visible = visibleSourceRect();
    const QRectF target = toQRectF(canvasRect());
    const double x = std::max(target.left(), std::min(visible.center().x() - content.width() / 2,
                                                      target.right() - content.width()));
    const double y = std::max(target.top(), std::min(visible.center().y() - content.height() / 2,
                                                     target.bottom() - content.height()));
    auto pasted = packet->pasted(edits(), x - content.left(), y - content.top());
    if (!pasted || !m_session->commit(pasted->edits, packet->assets())) {
        refuse();
        return;
    }
    prepareMarkup();
    setTool(EditorTool::select);
    select(pasted->selection, std::nullopt);
    if (m_selection.ids().size() == 1)
        if (const Annotation* primary = m_selection.primaryAnnotation(edits()))
            adoptStyle(*primary);
    update();
    notifyTool();
}

} // namespace vistrel
