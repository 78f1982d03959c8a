#include "App/Output/PreviewImageView.h"

#include <QPainter>

namespace vistrel {

PreviewImageView::PreviewImageView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void PreviewImageView::setImage(QImage image) {
    m_image = std::move(image);
    update();
}

void PreviewImageView::paintEvent(QPaintEvent*) {
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    QPainter painter(this);
    // Enlarged, the pixels show sharp as they will be exported; reduced, smoothing keeps detail.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fitted.width() <= m_image.width());
    painter.drawImage(target, m_image);
}

} // namespace vistrel
