#pragma once

#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"
#include "VistrelKit/Runtime/Result.h"

#include <QImage>

// Cuts the fully transparent margins off an image, as a window captured on a transparent
// background loses its empty border.
namespace vistrel::ImageTransparencyTrim {

struct Result {
    // The source cropped to `bounds`, in its own pixel format and colour space.
    QImage image;
    // The kept rectangle in source pixels, top-left origin, whole numbers.
    PixelRect bounds;
};

// Keeps the smallest rectangle that holds every pixel whose 8-bit alpha is not 0, or the whole
// image when none is. invalidSize outside the image limits; throws CancellationError between
// bands of rows. Any thread.
vistrel::Result<Result, ImageFailure> trim(const QImage& image);

} // namespace vistrel::ImageTransparencyTrim
