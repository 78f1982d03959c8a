#include "VistrelKit/Editing/MarkupPreviewPreparation.h"

namespace vistrel {

namespace {

// What the preparation reports when the renderer refuses.
struct PreparationFailed {};

} // namespace

MarkupPreviewPreparation::Resources
MarkupPreviewPreparation::prepareResources(const ImageAsset::Pointer& asset,
                                           const std::vector<Annotation>& annotations,
                                           const DocumentAssets& assets, const Resources& reusing) {
    auto prepared = MarkupRenderResources::prepare(*asset, annotations, assets, reusing.get());
    if (!prepared)
        throw PreparationFailed{};
    return std::make_shared<const MarkupRenderResources>(*std::move(prepared));
}

MarkupPreviewPreparation::MarkupPreviewPreparation(Prepare prepare)
    : m_latest([prepare = std::move(prepare)](const Request& request) {
        return prepare(request.asset, request.annotations, request.assets, request.reusing);
    }) {
    m_latest.setOnResult(
        [this](const Request& request, const auto& result) { delivered(request, result); });
}

void MarkupPreviewPreparation::update(const ImageAsset::Pointer& asset,
                                      const std::vector<Annotation>& annotations,
                                      const DocumentAssets& assets) {
    MarkupPreviewNeed need = MarkupPreviewNeed::of(*asset, annotations);
    if (m_need == need)
        return;
    ++m_generation;
    ++m_requestCount;
    m_need = std::move(need);
    m_resources.reset();
    m_failed = false;
    m_latest.request(Request{m_generation, asset, annotations, assets, m_reusable});
}

void MarkupPreviewPreparation::release() {
    ++m_generation;
    m_latest.cancel();
    m_resources.reset();
    m_reusable.reset();
    m_need.reset();
    m_failed = false;
}

bool MarkupPreviewPreparation::isPreparing() const {
    return m_need.has_value() && m_latest.isPreparing();
}

void MarkupPreviewPreparation::delivered(
    const Request& request,
    const LatestImagePreparation<Request, Resources>::PreparationResult& result) {
    if (request.ticket != m_generation)
        return;
    if (result) {
        m_resources = *result;
        m_reusable = *result;
        m_failed = false;
    } else {
        m_failed = true;
    }
    if (const auto onChange = m_onChange)
        onChange();
}

Task<bool> MarkupPreviewPreparation::waitUntilReady() {
    const std::uint64_t noted = m_generation;
    co_await m_latest.waitUntilIdle();
    co_return m_generation == noted&& m_resources && !m_failed;
}

} // namespace vistrel
