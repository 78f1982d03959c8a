#pragma once

#include "App/Shot/ShotServices.h"

namespace vistrel {

// The shot windows on the markup renderer and a render cache per shot.
class RendererShotRendering final : public ShotRendering {
public:
    QImage preview(const RenderSnapshot& snapshot, int maxDimension) override;
    QImage render(const RenderSnapshot& snapshot) override;
    RenderedPNGSourcePointer makeCache() override;
};

} // namespace vistrel
