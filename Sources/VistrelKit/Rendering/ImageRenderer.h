#pragma once

// The renderer: a render snapshot becomes the finished output image of a shot.
//
//     const Result<QImage, RenderFailure> image = ImageRenderer::render(snapshot);
//     const auto thumbnail = ImageRenderer::preview(snapshot, 480);
//     const auto page = ImageRenderer::render(snapshot, PixelSize{1200, 800});
//
// The layers, back to front: the output frame's background, then (clipped to the rounded
// content rectangle, casting the frame's one shadow) the canvas fill, the cropped source, the
// annotations and the canvas border; quarter turns and flips come from the output projection.
// A shot without edits renders as its source pixels exactly (unresampled, premultiplied sRGB).
// Output images are premultiplied, tagged sRGB: ARGB32, or the capture's own bitmap (RGBA bytes)
// when an untouched capture is its own output.
//
// Stateless and synchronous: call it from background tasks, on any thread, any number at once.
// A cancelled task stops it with CancellationError and no image. The bytes of an output come
// from RenderCache::png(), which keeps the last PNG of each shot window.

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Output/OutputStyle.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QImage>
#include <QPainter>

#include <variant>

namespace vistrel {

class MarkupRenderResources;

// Why a render failed: the document or its pictures were refused (DocumentFailure), or a size,
// a decode or the bitmap failed (ImageFailure).
using RenderFailure = std::variant<ImageFailure, DocumentFailure>;

namespace ImageRenderer {

// The output at its natural size: the crop, turned and flipped, plus twice the frame padding.
Result<QImage, RenderFailure> render(const RenderSnapshot& snapshot);
// The output stretched to exactly this size, the source drawn without interpolation.
Result<QImage, RenderFailure> render(const RenderSnapshot& snapshot, PixelSize pixelSize);
// The output reduced so that its larger side is at most `maxDimension` (never enlarged); an
// untouched shot gives its asset's stored preview without drawing.
Result<QImage, RenderFailure> preview(const RenderSnapshot& snapshot, int maxDimension);

// Fills (0, 0, size) of the painter's coordinates with the frame's background: a colour, a
// gradient from the top left to the bottom right, or the picture prepared in `resources`
// covering it. The editor's live frame preview draws it too.
void drawOutputBackground(QPainter& painter, const OutputFrame& frame, PixelSize size,
                          const MarkupRenderResources* resources);

} // namespace ImageRenderer

} // namespace vistrel
