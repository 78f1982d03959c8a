#include "VistrelKit/ImageOutput/RenderCacheSource.h"

#include "VistrelKit/ImageOutput/OutputError.h"

namespace vistrel {

OutputError renderError(const RenderFailure& failure) {
    return std::visit([](auto reason) { return OutputError(reason); }, failure);
}

RenderCacheSource::RenderCacheSource(std::shared_ptr<RenderCache> cache)
    : m_cache(std::move(cache)) {
}

Task<QByteArray> RenderCacheSource::png(RenderSnapshot snapshot) {
    const std::shared_ptr<RenderCache> cache = m_cache;
    auto bytes = co_await cache->png(std::move(snapshot));
    if (!bytes) {
        throw renderError(bytes.error());
    }
    co_return std::move(bytes).value();
}

Task<void> RenderCacheSource::clear() {
    const std::shared_ptr<RenderCache> cache = m_cache;
    co_await cache->clear();
}

} // namespace vistrel
