#include "VistrelKit/RecordingMedia/RecordingOverlaySprites.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

QFont badgeFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(28);
    return font;
}

QImage transparentImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

const QImage& RecordingOverlaySprites::ring(int radius) {
    radius = std::clamp(radius, smallestRadius, largestRadius);
    QImage& sprite = m_rings[std::size_t(radius - smallestRadius)];
    if (sprite.isNull()) {
        const int side = 2 * (radius + strokeWidth);
        sprite = transparentImage({side, side});
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgbF(1.0f, 0.78f, 0.16f));
        pen.setWidthF(strokeWidth);
        painter.setPen(pen);
        painter.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    }
    return sprite;
}

const QImage& RecordingOverlaySprites::badge(const QString& text) {
    if (!m_badge || m_badge->first != text) {
        const QFont font = badgeFont();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        QImage sprite = transparentImage({int(std::ceil(textWidth)) + 40, 48});
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(sprite.rect()), 12, 12);
        painter.fillPath(path, QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.85f));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(20, 48 - 14), text);
        painter.end();
        m_badge.emplace(text, std::move(sprite));
    }
    return m_badge->second;
}

} // namespace vistrel
