#include "App/Text/TextRegionPreview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vistrel {

namespace {

constexpr double viewportInset = 6;

QRectF viewRect(const Rect& rect) {
    return QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

Point pointOf(const QPointF& point) {
    return Point{point.x(), point.y()};
}

} // namespace

TextRegionPreview::TextRegionPreview(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void TextRegionPreview::setImage(QImage image) {
    m_image = std::move(image);
    update();
}

void TextRegionPreview::setPixels(PixelSize pixels) {
    m_pixels = pixels;
    update();
}

void TextRegionPreview::setRegion(std::optional<PixelRect> region) {
    m_region = region;
    update();
}

ImagePreviewGeometry TextRegionPreview::geometry() const {
    return ImagePreviewGeometry(m_pixels,
                                Rect(viewportInset, viewportInset, width() - 2 * viewportInset,
                                     height() - 2 * viewportInset));
}

std::optional<PixelRect> TextRegionPreview::selectionTo(const QPointF& pointer) const {
    return geometry().selection(pointOf(*m_anchor), pointOf(pointer));
}

void TextRegionPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const ImagePreviewGeometry placement = geometry();
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(viewRect(placement.imageRect), m_image);
    }
    if (m_region) {
        const QRectF shown = viewRect(placement.displayed(*m_region));
        QColor accent = palette().color(QPalette::Highlight);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent, 2));
        accent.setAlphaF(0.15f);
        painter.setBrush(accent);
        painter.drawRect(shown);
    }
}

void TextRegionPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (geometry().imageRect.contains(pointOf(event->position())))
        m_anchor = event->position();
}

void TextRegionPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!m_anchor)
        return;
    m_region = selectionTo(event->position());
    update();
}

void TextRegionPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_anchor || event->button() != Qt::LeftButton)
        return;
    m_region = selectionTo(event->position());
    m_anchor.reset();
    update();
    if (m_region)
        emit regionSelected(*m_region);
}

void TextRegionPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_anchor.reset();
    m_region.reset();
    update();
}

} // namespace vistrel
