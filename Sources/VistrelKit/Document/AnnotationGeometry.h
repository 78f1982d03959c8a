#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/PixelGeometry.h"

namespace vistrel {

// The geometry of an annotation in source pixels: pure functions of its kind, points, line
// width, fill and a few appearance fields. A rectangle holds the points inside it and on its
// minimum edges, never those on its maximum edges.
namespace AnnotationGeometry {

// The rectangle the annotation covers, without its line width; each side at least 1, the zero
// rectangle without points.
PixelRect bounds(const Annotation& annotation);
// The rectangle its text is laid out in: a callout's text box, else the bounds.
PixelRect textBounds(const Annotation& annotation);
// Moves every point; nothing else changes, the magnifier source included.
void translate(Annotation& annotation, double dx, double dy);
// Whether the point picks the annotation, within the tolerance plus half the line width for
// strokes. Never throws: a smoothed pen that cannot be built, also in a cancelled task, is not
// hit.
bool hitTest(const Annotation& annotation, PixelPoint point, double tolerance);

} // namespace AnnotationGeometry

} // namespace vistrel
