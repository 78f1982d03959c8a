#pragma once

#include "VistrelKit/Output/OutputStyle.h"

namespace vistrel {

// Upright, unmirrored and unframed: a shot whose style equals this one stores none.
inline OutputStyle identityOutputStyle() {
    return {.transform = {.rotation = OutputTransform::Rotation::zero,
                          .flipHorizontal = false,
                          .flipVertical = false},
            .frame = std::nullopt};
}

} // namespace vistrel
