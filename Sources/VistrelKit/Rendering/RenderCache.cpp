#include "VistrelKit/Rendering/RenderCache.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

RenderCache::RenderCache(std::shared_ptr<PNGOutputCache> storage, RenderFunction render)
    : m_storage(std::move(storage))
    , m_render(std::move(render)) {
}

RenderCache::~RenderCache() {
    m_storage->remove(m_owner);
}

RenderCache::RenderFunction RenderCache::defaultRender() {
    return [](const RenderSnapshot& snapshot) { return ImageRenderer::render(snapshot); };
}

Task<Result<RenderCache::Output, RenderFailure>> RenderCache::output(RenderSnapshot snapshot) {
    co_await resumeOn(m_executor);
    const auto identity = this->identity(snapshot);
    if (!identity)
        co_return failure(identity.error());
    const std::optional<QByteArray> cached = cachedPng(*identity);
    if (!cached)
        co_return compose(snapshot, *identity);
    // The cache keeps no images: the image is drawn again, only the encoding is saved.
    auto image = m_render(snapshot);
    checkCancellation();
    if (!image)
        co_return failure(image.error());
    co_return Output{*std::move(image), *cached};
}

Task<Result<QByteArray, RenderFailure>> RenderCache::png(RenderSnapshot snapshot) {
    co_await resumeOn(m_executor);
    const auto identity = this->identity(snapshot);
    if (!identity)
        co_return failure(identity.error());
    if (std::optional<QByteArray> cached = cachedPng(*identity))
        co_return *std::move(cached);
    auto output = compose(snapshot, *identity);
    if (!output)
        co_return failure(output.error());
    co_return std::move(output->png);
}

Task<void> RenderCache::clear() {
    co_await resumeOn(m_executor);
    m_storage->remove(m_owner);
}

Result<RenderedOutputIdentity, RenderFailure>
RenderCache::identity(const RenderSnapshot& snapshot) const {
    checkCancellation();
    const ShotDocument& document = snapshot.document();
    if (auto checked = document.validated(); !checked)
        return failure(checked.error());
    if (auto assets = snapshot.validateAssets(); !assets)
        return failure(assets.error());
    if (snapshot.asset()->pixelSize() != document.pixelSize)
        return failure(ImageFailure::invalidSize);
    return RenderedOutputIdentity{snapshot.asset(),   document.id,    document.revision,
                                  document.pixelSize, document.edits, document.content};
}

std::optional<QByteArray> RenderCache::cachedPng(const RenderedOutputIdentity& identity) const {
    std::optional<QByteArray> bytes = m_storage->png(m_owner, identity);
    checkCancellation();
    if (bytes)
        Performance::event("CacheHit");
    return bytes;
}

Result<RenderCache::Output, RenderFailure>
RenderCache::compose(const RenderSnapshot& snapshot, const RenderedOutputIdentity& identity) const {
    Performance::event("CacheMiss");
    VISTREL_TRY(QImage image, m_render(snapshot));
    checkCancellation();
    VISTREL_TRY(QByteArray bytes, ImageAsset::pngData(image));
    // A call cancelled by now stores nothing.
    checkCancellation();
    m_storage->insert(bytes, m_owner, identity);
    return Output{std::move(image), std::move(bytes)};
}

} // namespace vistrel
