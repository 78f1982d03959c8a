#pragma once

#include "VistrelKit/Output/OutputStyle.h"

namespace vistrel {

inline OutputStyle identityOutputStyle() {
    return {.transform = {.rotation = OutputTransform::Rotation::zero,
                          .flipHorizontal = false,
                          .flipVertical = false},
            .frame = std::nullopt};
}

} // namespace vistrel
