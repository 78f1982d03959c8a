#pragma once

#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/RenderedPNGSource.h"
#include "VistrelKit/Rendering/RenderCache.h"

namespace vistrel {

// A shot's render cache as output sees it: failures become OutputError with their text.
class RenderCacheSource final : public RenderedPNGSource {
public:
    explicit RenderCacheSource(
        std::shared_ptr<RenderCache> cache = std::make_shared<RenderCache>());

    Task<QByteArray> png(RenderSnapshot snapshot) override;
    Task<void> clear() override;
    RenderCache& cache() const { return *m_cache; }

private:
    std::shared_ptr<RenderCache> m_cache;
};

// The error a failed render reports to the user.
OutputError renderError(const RenderFailure& failure);

} // namespace vistrel
