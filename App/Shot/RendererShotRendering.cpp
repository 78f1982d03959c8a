#include "App/Shot/RendererShotRendering.h"

#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Rendering/ImageRenderer.h"

namespace vistrel {

QImage RendererShotRendering::preview(const RenderSnapshot& snapshot, int maxDimension) {
    auto image = ImageRenderer::preview(snapshot, maxDimension);
    if (!image) {
        throw renderError(image.error());
    }
    return std::move(image).value();
}

QImage RendererShotRendering::render(const RenderSnapshot& snapshot) {
    auto image = ImageRenderer::render(snapshot);
    if (!image) {
        throw renderError(image.error());
    }
    return std::move(image).value();
}

RenderedPNGSourcePointer RendererShotRendering::makeCache() {
    return std::make_shared<RenderCacheSource>();
}

} // namespace vistrel
