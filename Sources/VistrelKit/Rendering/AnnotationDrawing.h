#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Rendering/MarkupRenderResources.h"
#include "VistrelKit/Rendering/SourceViewports.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QPainter>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace vistrel {

// Draws markup annotations with a painter whose coordinates are source pixels (y down). Each
// annotation is drawn inside a saved state, so none leaves a pen, opacity, clip or blend mode
// behind. Missing resources degrade: a redaction keeps its opaque grey, a pen its polyline,
// a picture or a magnifier is left out. Drawing never fails.
namespace AnnotationDrawing {

// How the loop over a document's annotations draws them.
struct LoopOptions {
    // Skips annotations that certainly lie outside the painter's clip (the editor's zoomed view).
    bool cullOutsideClip = false;
    // Live drag offsets of pen strokes, whose prepared paths do not follow their points.
    std::map<QUuid, PixelPoint> translations;
};

// The annotations in drawing order; all spotlights form one dimming layer at the place of the
// first of them, so what comes before is dimmed with the picture and what follows is not.
void drawAnnotations(QPainter& painter, const std::vector<Annotation>& annotations,
                     const MarkupRenderResources* resources, const PixelRect& canvasRect,
                     const LoopOptions& options = {});

// One annotation; a spotlight drawn alone dims the canvas rectangle (or the resources' source)
// around its hole. A mosaic overlay, when given, stands in for the prepared mosaic.
void draw(QPainter& painter, const Annotation& annotation, const MarkupRenderResources* resources,
          const std::optional<PixelRect>& canvasRect, bool cullOutsideClip = false,
          const SourceViewport* mosaicOverlay = nullptr);

// Whether the annotation certainly lies outside the painter's clip: its bounds grown by two
// device pixels, half its line width and an arrow's head miss the clip's bounding box. Texts,
// badges, spotlights, callouts and shadowed arrows are never outside.
bool isOutsideClip(const Annotation& annotation, const QPainter& painter);

// Whether a point picks the annotation: a prepared pen path by its stroked outline, every other
// case by the annotation's own hit test.
bool hitTest(const Annotation& annotation, PixelPoint point, double tolerance,
             const MarkupRenderResources* resources);

} // namespace AnnotationDrawing

} // namespace vistrel
