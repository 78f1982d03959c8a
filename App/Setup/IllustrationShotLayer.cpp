#include "App/Setup/IllustrationShotLayer.h"

#include "VistrelKit/Rendering/GaussianBlur.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vistrel {

namespace {

// A shadow's radius is about two standard deviations of its blur.
constexpr double sigma = IllustrationShotLayer::shadowRadius / 2;
constexpr double margin = 3 * sigma + 1;
// Soft enough to be blurred at one pixel a point and stretched.
constexpr double resolution = 1;

} // namespace

const QString IllustrationShotLayer::shadowOpacityKey = QStringLiteral("shadowOpacity");

IllustrationShotLayer::IllustrationShotLayer(const QString& name)
    : PresentationLayer(name) {
    setValue(shadowOpacityKey, 0);
}

const QImage& IllustrationShotLayer::shadow(QSizeF size) const {
    if (m_shadowSize == size && !m_shadow.isNull())
        return m_shadow;
    const QSize pixels(int(std::ceil((size.width() + 2 * margin) * resolution)),
                       int(std::ceil((size.height() + 2 * margin) * resolution)));
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter shape(&alpha);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.scale(resolution, resolution);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(QPointF(margin, margin), size), cornerRadius, cornerRadius);
        shape.fillPath(rounded, Qt::black);
    }
    GaussianBlur::blurChannel(alpha, sigma * resolution);
    m_shadow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* from = alpha.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(m_shadow.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            to[x] = qRgba(0, 0, 0, from[x]);
    }
    m_shadowSize = size;
    return m_shadow;
}

void IllustrationShotLayer::draw(QPainter& painter, const Presented& shown, double time) const {
    const double opacity = presentedValue(shadowOpacityKey, time);
    if (opacity > 0) {
        const QSizeF size = shown.frame.size();
        painter.save();
        painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
        painter.drawImage(QRectF(-margin, shadowOffsetY - margin, size.width() + 2 * margin,
                                 size.height() + 2 * margin),
                          shadow(size));
        painter.restore();
    }
    PresentationLayer::draw(painter, shown, time);
}

} // namespace vistrel
