#include "VistrelKit/Clips/ClipThumbnails.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <QHashFunctions>

namespace vistrel {

ClipThumbnails::Identity ClipThumbnails::Identity::of(const ClipDocument& document) {
    return {.id = document.id,
            .digest = document.sourceDigest,
            .width = document.pixelSize.width,
            .height = document.pixelSize.height,
            .startValue = document.range.start.value,
            .startScale = document.range.start.timescale};
}

size_t qHash(const ClipThumbnails::Identity& identity, size_t seed) {
    return qHashMulti(seed, identity.id, identity.digest, identity.width, identity.height,
                      identity.startValue, identity.startScale);
}

ClipThumbnails::ClipThumbnails(std::shared_ptr<ClipStore> store)
    : ClipThumbnails([store = std::move(store)](ClipDocument document) {
        return store->thumbnail(std::move(document));
    }) {
}

ClipThumbnails::ClipThumbnails(Generate generate)
    : m_requests(maxConcurrent, byteLimit, std::move(generate)) {
}

Task<ClipThumbnails::Thumbnail> ClipThumbnails::image(ClipDocument document) {
    checkCancellation();
    auto valid = document.validated();
    if (!valid)
        co_return failure(valid.error());
    const Identity identity = Identity::of(*valid);
    ClipDocument validated = *std::move(valid);
    co_return co_await m_requests.image(std::move(validated), identity);
}

Task<ThumbnailStatistics> ClipThumbnails::statistics() const {
    return m_requests.statistics();
}

} // namespace vistrel
