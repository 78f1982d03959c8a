#include "App/Kit/Motion/ShotLiftPresentation.h"

#include "App/Kit/Motion/PresentationLayer.h"

namespace vistrel {

void ShotLiftPresentation::set(PresentationLayer& layer, const QString& keyPath, double value,
                               bool animated) {
    const double start = layer.presentedValue(keyPath);
    const QString name = QStringLiteral("lift.") + keyPath;
    layer.removeAnimation(name);
    layer.setValue(keyPath, value);
    if (animated) {
        layer.addAnimation(name, PresentationAnimation::basic(keyPath, start, value, layer.now(),
                                                              duration, LayerTiming::easeOut()));
    }
}

} // namespace vistrel
