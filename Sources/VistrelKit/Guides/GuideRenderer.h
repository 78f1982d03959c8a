#pragma once

// One step of a guide drawn as one fixed page: the guide title and a step counter at the top,
// the step title and body below, and the step's finished image scaled into the rest. The same
// painting serves page images and PDF pages, so both look alike.

#include "VistrelKit/Guides/GuideSnapshot.h"

#include <QImage>

class QPainter;

namespace vistrel {

namespace GuideRenderer {

// Units are pixels in a page image and points in a PDF page.
inline constexpr PixelSize pixelSize{1440, 1080};

// An sRGB page image of step `index`. Throws CancellationError.
Result<QImage, GuideWorkFailure> page(const GuideSnapshot& guide, qsizetype index);

// Paints step `index` into the painter, whose device is the 1440 by 1080 page; the painter's
// state is restored on every way out. A text that does not fit its block, an index outside the
// steps or a missing image is invalid. Throws CancellationError.
Result<void, GuideWorkFailure> paint(const GuideSnapshot& guide, qsizetype index,
                                     QPainter& painter);

} // namespace GuideRenderer

} // namespace vistrel
