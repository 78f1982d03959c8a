#include "VistrelKit/Clips/ClipManifestCache.h"

#include <utility>

namespace vistrel {

namespace {

constexpr std::int64_t clipRecordOverhead = 256;

} // namespace

ClipManifestRecord ClipManifestRecord::copying(const QByteArray& data) {
    // A plain QByteArray copy would share the read buffer.
    return ClipManifestRecord(QByteArray(data.constData(), data.size()), std::nullopt);
}

ClipManifestRecord::ClipManifestRecord(QByteArray data, std::optional<ClipDocument> document)
    : m_data(std::move(data))
    , m_document(std::move(document)) {
}

ClipManifestRecord ClipManifestRecord::withDocument(ClipDocument document) const {
    return ClipManifestRecord(m_data, std::move(document));
}

std::int64_t ClipManifestRecord::cost() const {
    std::int64_t cost = m_data.size() + clipRecordOverhead;
    if (m_document)
        cost += std::int64_t(sizeof(ClipDocument)) + m_document->title.toUtf8().size() +
                m_document->sourceDigest.toUtf8().size();
    return cost;
}

} // namespace vistrel
