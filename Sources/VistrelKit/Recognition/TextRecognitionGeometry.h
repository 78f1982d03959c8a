#pragma once

#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <optional>
#include <utility>

namespace vistrel {

// Between the recogniser's boxes (normalised to the unit square, origin at the bottom left)
// and pixel rectangles (origin at the top left).
namespace TextRecognitionGeometry {

// The whole pixels of the output image to recognise: all of it without a region; a region
// rounded outward and cut to the image. invalid for a region that is not finite, has no
// positive side or lies beside the image.
Result<PixelRect, DocumentFailure> region(const std::optional<PixelRect>& region,
                                          PixelSize imageSize);

struct Bounds {
    PixelRect output;
    PixelRect source; // output moved by the source rectangle's origin
};

// A box cut to the unit square and scaled to the image (not rounded); none for an empty
// image or a box that is not finite, has no positive side or lies beside the square.
std::optional<Bounds> bounds(const Rect& box, PixelSize imageSize, const PixelRect& sourceRect);

} // namespace TextRecognitionGeometry

} // namespace vistrel
