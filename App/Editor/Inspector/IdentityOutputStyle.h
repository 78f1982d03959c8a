#pragma once

#include "VistrelKit/Output/OutputStyle.h"

namespace vistrel {

// No turn, no flips and no frame: how a document without an output style is shown.
inline OutputStyle identityOutputStyle() {
    return {.transform = {.rotation = OutputTransform::Rotation::zero,
                          .flipHorizontal = false,
                          .flipVertical = false},
            .frame = std::nullopt};
}

} // namespace vistrel
