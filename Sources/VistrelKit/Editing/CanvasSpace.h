#pragma once

#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace vistrel {

// The three spaces of the editor canvas and the mappings between them:
// - source pixels: the document's own coordinates (top left, y down);
// - canvas pixels: output pixels under an output projection, else source pixels;
// - view points: canvas pixels minus the layout origin, times the zoom (the widget's own
//   coordinates, also y down).
// Nothing here rounds or clamps; quarter turns and flips keep rectangles axis-aligned, so the
// bounding boxes of mapped rectangles are exact.
class CanvasSpace {
public:
    // The projection in force: none in crop mode, without an output style, or when the style
    // cannot be projected (the canvas then shows the source with its crop).
    static std::optional<OutputProjection> projection(const ShotDocument& document, bool cropMode);
    // The canvas pixels the view shows at zoom 1: the output image under a projection, else
    // the source image united with the crop (a crop reaching outside the image enlarges it).
    static PixelRect layoutRect(const ShotDocument& document, PixelSize assetSize,
                                const std::optional<OutputProjection>& projection);

    CanvasSpace(PixelRect layout, double zoom, std::optional<OutputProjection> projection);
    // The space of a document as the canvas shows it.
    static CanvasSpace of(const ShotDocument& document, PixelSize assetSize, double zoom,
                          bool cropMode);

    const PixelRect& layout() const { return m_layout; }
    double zoom() const { return m_zoom; }
    const std::optional<OutputProjection>& projection() const { return m_projection; }
    // The view's size in points.
    QSizeF viewSize() const;

    PixelPoint sourcePoint(QPointF view) const;
    QPointF viewPoint(PixelPoint source) const;
    QRectF viewRect(const QRectF& source) const;
    QRectF sourceRect(const QRectF& view) const;

    // A length fixed in view points, in source pixels.
    double sourceLength(double viewPoints) const { return viewPoints / m_zoom; }

private:
    PixelRect m_layout;
    double m_zoom;
    std::optional<OutputProjection> m_projection;
};

QRectF toQRectF(const PixelRect& rect);
PixelRect toPixelRect(const QRectF& rect);

} // namespace vistrel
