#pragma once

#include "VistrelKit/Document/ImageAsset.h"

namespace vistrel {

// The generated images the integration probes run on.
namespace NativeStress {

// An opaque sRGB image of `width` × `height` in a colour of `seed`, with a white rectangle, as
// an asset under a new id in the shared decoded-image cache. Throws OutputError outside the
// image limits.
ImageAsset::Pointer fixture(int width, int height, int seed);

} // namespace NativeStress

} // namespace vistrel
