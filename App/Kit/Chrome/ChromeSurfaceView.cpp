#include "App/Kit/Chrome/ChromeSurfaceView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/InterfaceMotion.h"
#include "App/Kit/Motion/WidgetLayer.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace vistrel {

namespace {

// One device pixel; a view outside any window is taken at a scale of 2.
double hairline(const QWidget* view) {
    const QWidget* window = view->window();
    if (!window || !window->windowHandle())
        return 0.5;
    return 1.0 / window->devicePixelRatioF();
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

ChromeSurfaceView::ChromeSurfaceView(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_layer(new WidgetLayer(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    refreshAppearance();
    Chrome::observeAccessibilityChanges(this, [this] { refreshAppearance(); });
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            [this] { refreshAppearance(); });
}

void ChromeSurfaceView::setDrawsBorder(bool drawsBorder) {
    m_drawsBorder = drawsBorder;
    refreshAppearance();
}

bool ChromeSurfaceView::showsRim() const {
    return m_kind == Kind::floatingBar || (m_kind == Kind::context && m_drawsBorder);
}

QRectF ChromeSurfaceView::rimRect() const {
    if (!m_rimVisible)
        return {};
    // The top edge: y-down here, so the line is the first point row.
    return QRectF(1, 0, std::max(width() - 2.0, 0.0), 1);
}

void ChromeSurfaceView::refreshAppearance() {
    const ChromeEnvironment& environment = ChromeEnvironment::shared();
    const AccessibilityDisplayOptions options = environment.options();
    if (options.reduceMotion)
        m_layer->removeAnimation(InterfaceMotion::arrivalKey);
    const bool contrast = options.increaseContrast;
    const bool dark = ChromeEnvironment::isDark(this);

    switch (m_kind) {
    case Kind::floatingBar: {
        // A translucent window without a compositor would show the fill against black.
        const bool seesThrough =
            !window()->testAttribute(Qt::WA_TranslucentBackground) || environment.composites();
        const bool opaque = options.reduceTransparency || contrast || !seesThrough;
        m_layer->setBackgroundColor(
            Chrome::surface().withAlpha(opaque ? 1.0 : 0.94).resolved(this));
        break;
    }
    case Kind::context:
        m_layer->setBackgroundColor(Chrome::context().resolved(this));
        break;
    case Kind::divider:
        m_layer->setBackgroundColor(
            withAlpha(dark ? Qt::white : Qt::black, contrast ? 0.65 : 0.08));
        break;
    }
    m_layer->setCornerRadius(m_kind == Kind::divider ? 0 : 10);

    double border = 0;
    if (m_kind != Kind::divider) {
        if (contrast)
            border = 1.5;
        else if (m_kind == Kind::floatingBar || m_drawsBorder)
            border = hairline(this);
    }
    m_layer->setBorderWidth(border);
    m_layer->setBorderColor(contrast ? Chrome::text().withAlpha(0.65).resolved(this)
                                     : withAlpha(dark ? Qt::white : Qt::black, dark ? 0.09 : 0.12));

    m_rimVisible = !contrast && showsRim();
    m_rimColor = withAlpha(Qt::white, dark ? 0.14 : 0.65);
    update();
}

void ChromeSurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_layer->paintBackground(painter);
    if (m_rimVisible)
        painter.fillRect(rimRect(), m_rimColor);
}

void ChromeSurfaceView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        refreshAppearance();
}

void ChromeSurfaceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The backing scale is known once the view is in a window on a screen.
    refreshAppearance();
    disconnect(m_screenConnection);
    if (QWindow* handle = window()->windowHandle())
        m_screenConnection =
            connect(handle, &QWindow::screenChanged, this, [this] { refreshAppearance(); });
}

} // namespace vistrel
