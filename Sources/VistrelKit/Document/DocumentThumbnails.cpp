#include "VistrelKit/Document/DocumentThumbnails.h"

#include <QHashFunctions>

#include <utility>

namespace vistrel {

bool DocumentThumbnails::Identity::operator==(const Identity& other) const {
    const ShotDocument& a = m_document;
    const ShotDocument& b = other.m_document;
    return a.id == b.id && a.revision == b.revision && a.schemaVersion == b.schemaVersion &&
           a.pixelSize == b.pixelSize && a.edits == b.edits &&
           a.content.has_value() == b.content.has_value();
}

size_t qHash(const DocumentThumbnails::Identity& identity, size_t seed) {
    const ShotDocument& document = identity.document();
    return qHashMulti(seed, document.id, document.revision, document.schemaVersion,
                      document.pixelSize.width, document.pixelSize.height);
}

DocumentThumbnails::DocumentThumbnails(Generate generate)
    : DocumentThumbnails(defaultMaxConcurrent, defaultByteLimit, std::move(generate)) {
}

DocumentThumbnails::DocumentThumbnails(int maxConcurrent, std::int64_t byteLimit, Generate generate)
    : m_requests(maxConcurrent, byteLimit, std::move(generate)) {
}

Task<DocumentThumbnails::Thumbnail> DocumentThumbnails::image(ShotDocument document) {
    checkCancellation();
    auto validated = document.validated();
    if (!validated)
        co_return failure(std::visit([](auto error) { return Failure(error); }, validated.error()));
    Identity identity(validated.value());
    co_return co_await m_requests.image(std::move(validated).value(), std::move(identity));
}

Task<ThumbnailStatistics> DocumentThumbnails::statistics() const {
    return m_requests.statistics();
}

} // namespace vistrel
