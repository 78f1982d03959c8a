#pragma once

#include "VistrelKit/Output/OutputStyle.h"

namespace vistrel {

// A shot that was never styled shows upright, unmirrored and without a frame.
inline OutputStyle identityOutputStyle() {
    return {.transform = {.rotation = OutputTransform::Rotation::zero,
                          .flipHorizontal = false,
                          .flipVertical = false},
            .frame = std::nullopt};
}

} // namespace vistrel
