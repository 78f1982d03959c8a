#include "App/Kit/Motion/InterfaceMotion.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Motion/CurrentInputEvent.h"
#include "App/Kit/Motion/WidgetLayer.h"

#include <QWidget>

#include <cmath>

namespace vistrel::InterfaceMotion {

namespace {
constexpr double largestDepth = 0.045;
constexpr double largestTravel = 3;
constexpr double pressDownSeconds = 0.075;
constexpr double springSeconds = 0.3;
constexpr double confirmStartScale = 0.88;
} // namespace

LayerTiming springTiming() {
    return LayerTiming::spring(1, 520, 27);
}

bool isPointerEvent() {
    return CurrentInputEvent::shared().isPointerEvent();
}

WidgetLayer* layerOf(const QWidget* view) {
    return view ? view->findChild<WidgetLayer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

double pressDepth(QSizeF size) {
    const double larger = std::max(size.width(), size.height());
    if (!(larger >= 1))
        return largestDepth;
    return std::min(largestDepth, largestTravel / larger);
}

QTransform scaleAboutCentre(QSizeF size, double scale) {
    QTransform transform;
    transform.translate(size.width() * 0.5 * (1 - scale), size.height() * 0.5 * (1 - scale));
    transform.scale(scale, scale);
    return transform;
}

void press(QWidget* view, bool down, bool animated) {
    WidgetLayer* layer = layerOf(view);
    if (!layer)
        return;
    const QTransform start = layer->presentedTransform();
    const bool mayAnimate = Chrome::shouldAnimate(view);
    const double scale = down && mayAnimate ? 1 - pressDepth(view->size()) : 1;
    const QTransform target = scaleAboutCentre(view->size(), scale);
    layer->setTransform(target);
    if (!animated || !mayAnimate) {
        layer->removeAnimation(pressKey);
        return;
    }
    LayerAnimation motion{.duration = down ? pressDownSeconds : springSeconds,
                          .timing = down ? LayerTiming::cubicBezier({0.2, 0.8}, {0.2, 1.0})
                                         : springTiming(),
                          .transform = std::pair{start, target}};
    layer->addAnimation(pressKey, motion);
}

void confirm(QWidget* view) {
    WidgetLayer* layer = layerOf(view);
    if (!layer || !Chrome::shouldAnimate(view))
        return;
    LayerAnimation pop{.duration = springSeconds,
                       .timing = springTiming(),
                       .transform = std::pair{scaleAboutCentre(view->size(), confirmStartScale),
                                              layer->transform()}};
    layer->addAnimation(pressKey, pop);
}

} // namespace vistrel::InterfaceMotion
