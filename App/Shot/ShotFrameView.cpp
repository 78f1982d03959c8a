#include "App/Shot/ShotFrameView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QEvent>
#include <QPainter>
#include <QWindow>

namespace vistrel {

ShotFrameView::ShotFrameView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_decoration, &PresentationLayer::changed, this, qOverload<>(&QWidget::update));
    Chrome::observeAccessibilityChanges(this, [this] { refresh(); });
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            &ShotFrameView::refresh);
}

void ShotFrameView::setImageBounds(const QRectF& bounds) {
    m_imageBounds = bounds;
    refresh();
}

void ShotFrameView::setActive(bool active) {
    m_active = active;
    refresh();
}

void ShotFrameView::setDrawsShadows(bool draws) {
    m_drawsShadows = draws;
    update();
}

void ShotFrameView::refresh() {
    const ChromeEnvironment& environment = ChromeEnvironment::shared();
    const AccessibilityDisplayOptions options = environment.options();
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 2.0;
    m_decoration.configure(m_imageBounds, environment.isDark(), m_active, options.increaseContrast,
                           options.reduceTransparency, scale);
}

void ShotFrameView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) {
        refresh();
    }
    QWidget::changeEvent(event);
}

bool ShotFrameView::hasTransparentCorners(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel() || image.width() < 2 || image.height() < 2) {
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
    QPainter painter(this);
    m_decoration.paint(painter, m_drawsShadows);
}

} // namespace vistrel
