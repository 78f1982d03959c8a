#include "VistrelKit/Rendering/ShadowLayer.h"

#include "VistrelKit/Rendering/GaussianBlur.h"

#include <QImage>
#include <QtMath>

#include <cmath>
#include <utility>

namespace vistrel {

namespace {

// A shadow blur of b pixels spreads like a Gaussian of standard deviation b / 2.
double sigmaOf(double blur) {
    return std::max(0.0, blur) / 2;
}

QImage shadowOf(const QImage& layer, const AnnotationShadow& shadow) {
    QImage alpha = layer.convertToFormat(QImage::Format_Alpha8);
    GaussianBlur::blurChannel(alpha, sigmaOf(shadow.blur));
    QImage tinted(layer.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawImage(0, 0, alpha);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor color = shadow.color.toQColor();
    color.setAlphaF(float(std::clamp(shadow.opacity, 0.0, 1.0)));
    painter.fillRect(tinted.rect(), color);
    return tinted;
}

} // namespace

namespace {

// The drawing in a layer of its own, with room for its shadow, and where the layer lies on the
// device; an empty layer when nothing of it can show.
std::pair<QImage, QRect> layerOf(QPainter& target, const AnnotationShadow& shadow, QPointF offset,
                                 const QRectF& deviceBounds,
                                 const std::function<void(QPainter&)>& draw) {
    const double room = std::ceil(3 * sigmaOf(shadow.blur)) + 1;
    const QRect deviceRect(
        QPoint(0, 0),
        target.device() ? QSize(target.device()->width(), target.device()->height()) : QSize());
    // The content beyond the device is never seen, but its shadow may fall inside it.
    const QRect reach =
        deviceRect.adjusted(-int(room + std::abs(offset.x())), -int(room + std::abs(offset.y())),
                            int(room + std::abs(offset.x())), int(room + std::abs(offset.y())));
    const QRect layerRect =
        deviceBounds.toAlignedRect().adjusted(-int(room), -int(room), int(room), int(room)) & reach;
    if (layerRect.isEmpty())
        return {};

    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHints(target.renderHints());
        painter.setTransform(target.transform() *
                             QTransform::fromTranslate(-layerRect.x(), -layerRect.y()));
        draw(painter);
    }
    return {std::move(layer), layerRect};
}

QPointF offsetOf(const AnnotationShadow& shadow) {
    return {shadow.distance * std::cos(qDegreesToRadians(shadow.angle)),
            shadow.distance * std::sin(qDegreesToRadians(shadow.angle))};
}

// The shadow of what `draw` paints, and with `withContent` the painting itself above it.
void drawShadowLayers(QPainter& target, const AnnotationShadow& shadow, const QRectF& deviceBounds,
                      const std::function<void(QPainter&)>& draw, bool withContent) {
    const QPointF offset = offsetOf(shadow);
    const auto [layer, layerRect] = layerOf(target, shadow, offset, deviceBounds, draw);
    if (layer.isNull())
        return;
    target.save();
    target.resetTransform();
    target.setOpacity(1);
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    target.drawImage(QPointF(layerRect.topLeft()) + offset, shadowOf(layer, shadow));
    if (withContent)
        target.drawImage(layerRect.topLeft(), layer);
    target.restore();
}

} // namespace

void drawWithShadow(QPainter& target, const AnnotationShadow& shadow, const QRectF& deviceBounds,
                    const std::function<void(QPainter&)>& draw) {
    drawShadowLayers(target, shadow, deviceBounds, draw, true);
}

void drawShadowOnly(QPainter& target, const AnnotationShadow& shadow, const QRectF& deviceBounds,
                    const std::function<void(QPainter&)>& draw) {
    drawShadowLayers(target, shadow, deviceBounds, draw, false);
}

} // namespace vistrel
