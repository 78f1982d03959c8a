#include "App/Kit/Motion/WidgetLayer.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

namespace vistrel {

namespace {

QTransform interpolated(const QTransform& from, const QTransform& to, double t) {
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QTransform(mix(from.m11(), to.m11()), mix(from.m12(), to.m12()),
                      mix(from.m21(), to.m21()), mix(from.m22(), to.m22()), mix(from.dx(), to.dx()),
                      mix(from.dy(), to.dy()));
}

QColor interpolated(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    QColor color;
    color.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                  mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
    return color;
}

// Draws the widget and its children through the layer's presented transform and opacity.
class LayerEffect final : public QGraphicsEffect {
public:
    explicit LayerEffect(const WidgetLayer& layer)
        : m_layer(layer) {}

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        painter->save();
        painter->setOpacity(painter->opacity() * m_layer.presentedOpacity());
        painter->setTransform(m_layer.presentedTransform(), true);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    const WidgetLayer& m_layer;
};

} // namespace

WidgetLayer::WidgetLayer(QWidget* widget)
    : QObject(widget) {
}

QWidget* WidgetLayer::widget() const {
    return static_cast<QWidget*>(parent());
}

void WidgetLayer::setTransform(const QTransform& transform) {
    m_transform = transform;
    presentationChanged();
}

void WidgetLayer::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    presentationChanged();
}

void WidgetLayer::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    widget()->update();
}

void WidgetLayer::setBorderWidth(double width) {
    m_borderWidth = width;
    widget()->update();
}

void WidgetLayer::setBorderColor(const QColor& color) {
    m_borderColor = color;
    widget()->update();
}

void WidgetLayer::addAnimation(const QString& key, const LayerAnimation& animation) {
    removeAnimation(key);
    auto* driver = new QVariantAnimation(this);
    driver->setStartValue(0.0);
    driver->setEndValue(1.0);
    driver->setDuration(std::max(1, static_cast<int>(animation.duration * 1000)));
    m_animations[key] = {animation, 0, driver};
    connect(driver, &QVariantAnimation::valueChanged, this, [this, key](const QVariant& value) {
        const auto running = m_animations.find(key);
        if (running == m_animations.end())
            return;
        running->second.elapsed = value.toDouble() * running->second.animation.duration;
        presentationChanged();
    });
    connect(driver, &QVariantAnimation::finished, this, [this, key] { removeAnimation(key); });
    driver->start(QAbstractAnimation::DeleteWhenStopped);
    presentationChanged();
}

void WidgetLayer::removeAnimation(const QString& key) {
    const auto running = m_animations.find(key);
    if (running == m_animations.end())
        return;
    const QPointer<QVariantAnimation> driver = running->second.driver;
    m_animations.erase(running);
    if (driver) {
        driver->disconnect(this);
        driver->stop();
    }
    presentationChanged();
}

std::optional<LayerAnimation> WidgetLayer::animation(const QString& key) const {
    const auto running = m_animations.find(key);
    if (running == m_animations.end())
        return std::nullopt;
    return running->second.animation;
}

QTransform WidgetLayer::presentedTransform() const {
    QTransform presented = m_transform;
    for (const auto& [key, running] : m_animations)
        if (const auto& transform = running.animation.transform) {
            const double t =
                running.animation.timing.progress(running.elapsed, running.animation.duration);
            presented = interpolated(transform->first, transform->second, t);
        }
    return presented;
}

double WidgetLayer::presentedOpacity() const {
    double presented = 1;
    for (const auto& [key, running] : m_animations)
        if (const auto& opacity = running.animation.opacity) {
            const LayerAnimation& animation = running.animation;
            const double duration =
                animation.opacityDuration > 0 ? animation.opacityDuration : animation.duration;
            const double t =
                (animation.opacityDuration > 0 ? animation.opacityTiming : animation.timing)
                    .progress(running.elapsed, duration);
            presented = opacity->first + (opacity->second - opacity->first) * t;
        }
    return presented;
}

QColor WidgetLayer::presentedBackgroundColor() const {
    QColor presented = m_backgroundColor;
    for (const auto& [key, running] : m_animations)
        if (const auto& color = running.animation.backgroundColor) {
            const double t =
                running.animation.timing.progress(running.elapsed, running.animation.duration);
            presented = interpolated(color->first, color->second, t);
        }
    return presented;
}

void WidgetLayer::seekAnimation(const QString& key, double seconds) {
    const auto running = m_animations.find(key);
    if (running == m_animations.end())
        return;
    running->second.elapsed = seconds;
    presentationChanged();
}

void WidgetLayer::paintBackground(QPainter& painter) const {
    const QRectF bounds = widget()->rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, presentedBackgroundColor());
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        // The border lies inside the bounds, as a layer's border does.
        const double inset = m_borderWidth / 2;
        QPainterPath border;
        border.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset),
                              std::max(0.0, m_cornerRadius - inset),
                              std::max(0.0, m_cornerRadius - inset));
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(border);
    }
    painter.restore();
}

void WidgetLayer::presentationChanged() {
    QWidget* const view = widget();
    const bool atRest = presentedTransform().isIdentity() && presentedOpacity() >= 1;
    if (atRest && view->graphicsEffect())
        view->setGraphicsEffect(nullptr);
    else if (!atRest && !view->graphicsEffect())
        view->setGraphicsEffect(new LayerEffect(*this));
    view->update();
}

} // namespace vistrel
