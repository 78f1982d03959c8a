#pragma once

#include "VistrelKit/Output/OutputStyle.h"

namespace vistrel {

// What a shot without a style of its own is drawn with.
inline OutputStyle identityOutputStyle() {
    return {.transform = {.rotation = OutputTransform::Rotation::zero,
                          .flipHorizontal = false,
                          .flipVertical = false},
            .frame = std::nullopt};
}

} // namespace vistrel
