#pragma once

#include "VistrelKit/Annotations/AnnotationAppearance.h"
#include "VistrelKit/Annotations/CanvasStyle.h"
#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTextLayout>

#include <optional>

namespace vistrel {

// The canvas behind a shot and the outline of badges and lenses, drawn with a painter whose
// coordinates are source pixels (y down). The editor draws its canvas with the same calls, in
// the order clip, background, its own drawing, border.
namespace CanvasDrawing {

// An ink as an sRGB colour with the given alpha.
QColor colorOf(const InkColor& ink, double alpha = 1);
QRectF rectOf(const PixelRect& rect);
// A rounded rectangle; a radius beyond half a side is cut to it.
QPainterPath roundedRect(const QRectF& rect, double radius);

// Narrows the painter's clip to the canvas outline, rounded when the border is enabled. The
// caller saves and restores the state around it.
void clipCanvas(QPainter& painter, const std::optional<CanvasStyle>& style, const PixelRect& rect);
// Fills the canvas with its fill colour; nothing without a style.
void drawCanvasBackground(QPainter& painter, const std::optional<CanvasStyle>& style,
                          const PixelRect& rect);
// Strokes the enabled border inside the canvas edge.
void drawCanvasBorder(QPainter& painter, const std::optional<CanvasStyle>& style,
                      const PixelRect& rect);

// The annotation's text laid out in `rect` with its font, colour and alignment, over its text
// background: a box filled, outlined or both (grown by the padding), or an outline around
// each glyph.
void drawStyledText(QPainter& painter, const Annotation& annotation, const QRectF& rect);
// The glyphs of a laid-out text with their top left at `origin`, filled with `color` and,
// with an outline pen, stroked along their outlines.
void drawLaidOutText(QPainter& painter, const QTextLayout& layout, QPointF origin,
                     const QColor& color, const std::optional<QPen>& outline = std::nullopt);

// A circle in the centred square of the smaller side, or the rectangle itself.
QPainterPath badgePath(BadgeShape shape, const QRectF& rect);

} // namespace CanvasDrawing

} // namespace vistrel
