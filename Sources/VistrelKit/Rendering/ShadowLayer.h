#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"

#include <QPainter>
#include <QRectF>

#include <functional>

namespace vistrel {

// Draws into a transparency layer and composites it as one picture that casts one drop shadow.
// Offset and blur are in pixels of the target device, whatever the painter's transform; an
// angle of 90 degrees puts the shadow straight below. `deviceBounds` is where the drawing may
// reach on the device; the layer adds room for the blur and the offset. The drawing gets a
// painter with the target's transform and render hints and no clip; the target's clip applies
// to the composite.
void drawWithShadow(QPainter& target, const AnnotationShadow& shadow, const QRectF& deviceBounds,
                    const std::function<void(QPainter&)>& draw);

// Only the shadow the drawing would cast, for content that draws itself on top afterwards.
void drawShadowOnly(QPainter& target, const AnnotationShadow& shadow, const QRectF& deviceBounds,
                    const std::function<void(QPainter&)>& draw);

} // namespace vistrel
