#pragma once

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>

namespace vistrel {

// A scaled cut-out of a source image.
struct SourceViewport {
    QImage image;
    // The source pixels the image covers.
    PixelRect sourceRect;
    // Image pixels per source pixel.
    double scale = 1;
};

// Reduced images of a shot's source: the editor's zoomed-out source and the block averages that
// mosaic redactions enlarge. Both throw CancellationError when the running task is cancelled.
namespace SourceViewports {

// The whole pixels of `rect` inside the source at a scale above 0 and at most 16; invalidSize
// for another scale, a rectangle outside the image or a result above 64,000,000 pixels.
Result<SourceViewport, ImageFailure> sourceViewport(const ImageAsset& asset, const PixelRect& rect,
                                                    double scale);

// One opaque pixel per block of the block size rounded (halves away from zero), each the
// rounded average of the block's premultiplied channels; blocks start at the top left and the
// last ones may reach past the source. invalidSize for a block size outside 2 to 256 or a
// source outside the image limits.
Result<SourceViewport, ImageFailure> mosaicOverlay(const QImage& source, double blockSize);

// The scale the editor prepares its source at: zoom times backing scale, at most 1.
double editorSourceScale(double zoom, double backingScale);

} // namespace SourceViewports

} // namespace vistrel
