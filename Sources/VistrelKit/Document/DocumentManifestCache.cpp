#include "VistrelKit/Document/DocumentManifestCache.h"

#include <utility>

namespace vistrel {

namespace {

// What a record keeps besides the bytes and the document.
constexpr std::int64_t recordOverhead = 256;
constexpr std::int64_t perPoint = 16;
// A stored asset reference beyond its digest text.
constexpr std::int64_t referenceOverhead = 96;

std::int64_t utf8Length(const QString& text) {
    return text.toUtf8().size();
}

std::int64_t referenceCost(const DocumentAssetReference& reference) {
    return utf8Length(reference.digest()) + referenceOverhead;
}

std::int64_t annotationCost(const Annotation& annotation) {
    std::int64_t cost = perPoint * static_cast<std::int64_t>(annotation.points.size()) +
                        utf8Length(annotation.text) + utf8Length(annotation.appearance.fontName);
    if (annotation.image)
        cost +=
            annotation.image->pngData().size() + utf8Length(annotation.image->contentIdentity());
    if (annotation.imageReference)
        cost += referenceCost(*annotation.imageReference);
    return cost;
}

std::int64_t documentCost(const ShotDocument& document) {
    const auto& annotations = document.edits.annotations;
    std::int64_t cost = sizeof(ShotDocument) + utf8Length(document.title) +
                        static_cast<std::int64_t>(annotations.size() * sizeof(Annotation));
    const auto& output = document.edits.output;
    if (output && output->frame && output->frame->image)
        cost += referenceCost(*output->frame->image);
    for (const Annotation& annotation : annotations)
        cost += annotationCost(annotation);
    return cost;
}

} // namespace

DocumentManifestRecord DocumentManifestRecord::copying(const QByteArray& data) {
    // A plain QByteArray copy would share the buffer, or alias raw data it does not own.
    return DocumentManifestRecord(QByteArray(data.constData(), data.size()), std::nullopt);
}

DocumentManifestRecord::DocumentManifestRecord(QByteArray data,
                                               std::optional<ShotDocument> document)
    : m_data(std::move(data))
    , m_document(std::move(document)) {
}

std::int64_t DocumentManifestRecord::cost() const {
    const std::int64_t cost = m_data.size() + recordOverhead;
    return m_document ? cost + documentCost(*m_document) : cost;
}

} // namespace vistrel
