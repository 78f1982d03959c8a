#include "App/Shot/ShotFrameView.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel {

ShotFrameView::ShotFrameView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShotFrameView::setImageBounds(const QRectF& bounds) {
    m_imageBounds = bounds;
    update();
}

void ShotFrameView::setActive(bool active) {
    m_active = active;
    update();
}

bool ShotFrameView::hasTransparentCorners(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel()) {
        return false;
    }
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        if (qAlpha(image.pixel(corner)) != 0) {
            return false;
        }
    }
    return true;
}

void ShotFrameView::paintEvent(QPaintEvent*) {
    if (m_imageBounds.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = m_imageBounds.adjusted(-0.5, -0.5, 0.5, 0.5);
    const double radius = std::min({6.5, ring.width() / 2, ring.height() / 2});
    QPainterPath outline;
    outline.addRoundedRect(ring, radius, radius);

    const double alpha = m_active ? 0.55 : 0.55 * 0.75;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, alpha), 1));
    painter.drawPath(outline);
}

} // namespace vistrel
