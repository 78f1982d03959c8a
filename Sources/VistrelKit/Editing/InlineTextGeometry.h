#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QFont>
#include <QString>

#include <optional>

namespace vistrel {

// The boxes of text typed on the canvas, in source pixels.
namespace InlineTextGeometry {

// The font of text annotations at a size in pixels: the appearance's named font when it has one,
// else the system font of the weight.
QFont font(double pixelSize, AnnotationFontWeight weight, const AnnotationAppearance& appearance);

// The first box of a new text at a point inside the canvas; none outside it, for a font size
// outside 4 to 2048 or a canvas without area.
std::optional<PixelRect> entryBounds(PixelPoint point, double fontSize, const PixelRect& canvas,
                                     bool autoWidth);

struct InputBounds {
    PixelRect rect;
    bool overflows = false; // cut at the canvas bottom
};

// The box of a text being typed for its laid-out height; with `moveToFit` a box running past
// the canvas bottom moves up first.
std::optional<InputBounds> inputBounds(double layoutHeight, double fontSize, const PixelRect& rect,
                                       const PixelRect& canvas, bool moveToFit);

// The box the annotation's text needs, from its text box's top-left corner and width (its
// width follows the text with auto width), kept inside the canvas; none when it cannot be
// measured.
std::optional<PixelRect> fittedBounds(const Annotation& annotation, const PixelRect& canvas);

} // namespace InlineTextGeometry

} // namespace vistrel
