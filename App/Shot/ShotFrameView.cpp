#include "App/Shot/ShotFrameView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QEvent>
#include <QWindow>

namespace vistrel {

ShotFrameView::ShotFrameView(QWidget* parent)
    : PresentationLayerView(std::make_unique<ShotFrameLayer>(), parent) {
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
    decoration().setDrawsShadows(draws);
}

void ShotFrameView::refresh() {
    const ChromeEnvironment& environment = ChromeEnvironment::shared();
    const AccessibilityDisplayOptions options = environment.options();
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 2.0;
    // The layers' space is y up.
    const QRectF bounds(m_imageBounds.x(), height() - m_imageBounds.bottom(), m_imageBounds.width(),
                        m_imageBounds.height());
    decoration().configure(bounds, environment.isDark(), m_active, options.increaseContrast,
                           options.reduceTransparency, scale);
}

void ShotFrameView::resizeEvent(QResizeEvent* event) {
    PresentationLayerView::resizeEvent(event);
    refresh();
}

void ShotFrameView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) {
        refresh();
    }
    PresentationLayerView::changeEvent(event);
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

} // namespace vistrel
