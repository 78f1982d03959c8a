#include "VistrelKit/Editing/CanvasSpace.h"

#include <algorithm>

namespace vistrel {

QRectF toQRectF(const PixelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

PixelRect toPixelRect(const QRectF& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

std::optional<OutputProjection> CanvasSpace::projection(const ShotDocument& document,
                                                        bool cropMode) {
    if (cropMode || !document.edits.output)
        return std::nullopt;
    const PixelRect source = document.edits.crop.value_or(document.pixelSize.bounds());
    auto projection = OutputProjection::make(source, document.edits.output);
    if (!projection)
        return std::nullopt;
    return *std::move(projection);
}

PixelRect CanvasSpace::layoutRect(const ShotDocument& document, PixelSize assetSize,
                                  const std::optional<OutputProjection>& projection) {
    if (projection)
        return projection->pixelSize().bounds();
    const QRectF image = toQRectF(assetSize.bounds());
    const QRectF crop = toQRectF(document.edits.crop.value_or(document.pixelSize.bounds()));
    return toPixelRect(image.united(crop));
}

CanvasSpace::CanvasSpace(PixelRect layout, double zoom, std::optional<OutputProjection> projection)
    : m_layout(layout)
    , m_zoom(zoom)
    , m_projection(std::move(projection)) {
}

CanvasSpace CanvasSpace::of(const ShotDocument& document, PixelSize assetSize, double zoom,
                            bool cropMode) {
    auto projected = projection(document, cropMode);
    const PixelRect layout = layoutRect(document, assetSize, projected);
    return CanvasSpace(layout, zoom, std::move(projected));
}

QSizeF CanvasSpace::viewSize() const {
    return {m_layout.width * m_zoom, m_layout.height * m_zoom};
}

PixelPoint CanvasSpace::sourcePoint(QPointF view) const {
    const PixelPoint canvas{view.x() / m_zoom + m_layout.x, view.y() / m_zoom + m_layout.y};
    return m_projection ? m_projection->sourcePoint(canvas) : canvas;
}

QPointF CanvasSpace::viewPoint(PixelPoint source) const {
    return viewRect(QRectF(source.x, source.y, 0, 0)).topLeft();
}

QRectF CanvasSpace::viewRect(const QRectF& source) const {
    const QRectF canvas =
        m_projection ? m_projection->sourceToOutput().mapRect(source.normalized()) : source;
    return {(canvas.x() - m_layout.x) * m_zoom, (canvas.y() - m_layout.y) * m_zoom,
            canvas.width() * m_zoom, canvas.height() * m_zoom};
}

QRectF CanvasSpace::sourceRect(const QRectF& view) const {
    const QRectF r = view.normalized();
    const QRectF canvas(r.x() / m_zoom + m_layout.x, r.y() / m_zoom + m_layout.y,
                        r.width() / m_zoom, r.height() / m_zoom);
    return m_projection ? m_projection->outputToSource().mapRect(canvas) : canvas;
}

} // namespace vistrel
