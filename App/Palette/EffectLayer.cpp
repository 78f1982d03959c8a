#include "App/Palette/EffectLayer.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

EffectLayer::EffectLayer(QString layerName)
    : name(std::move(layerName)) {
}

EffectLayer::~EffectLayer() = default;

EffectLayer& EffectLayer::addSublayer(std::unique_ptr<EffectLayer> layer) {
    m_sublayers.push_back(std::move(layer));
    return *m_sublayers.back();
}

void EffectLayer::removeSublayers() {
    m_sublayers.clear();
}

EffectLayer* EffectLayer::find(const QString& layerName) {
    if (name == layerName)
        return this;
    for (const auto& sublayer : m_sublayers)
        if (EffectLayer* found = sublayer->find(layerName))
            return found;
    return nullptr;
}

void EffectLayer::addAnimation(const QString& key, Animation animation) {
    removeAnimation(key);
    m_animations.emplace(key, std::move(animation));
}

void EffectLayer::removeAnimation(const QString& key) {
    const auto running = m_animations.find(key);
    if (running == m_animations.end())
        return;
    const std::function<void()> completion = std::move(running->second.completion);
    m_animations.erase(running);
    if (completion)
        completion();
}

void EffectLayer::removeAllAnimations() {
    while (!m_animations.empty())
        removeAnimation(m_animations.begin()->first);
}

bool EffectLayer::isAnimating() const {
    return !m_animations.empty() ||
           std::any_of(m_sublayers.begin(), m_sublayers.end(),
                       [](const auto& layer) { return layer->isAnimating(); });
}

void EffectLayer::advance(double now) {
    std::vector<QString> ended;
    for (const auto& [key, animation] : m_animations)
        if (now >= animation.begin + animation.duration)
            ended.push_back(key);
    for (const QString& key : ended)
        removeAnimation(key);
    for (std::size_t index = 0; index < m_sublayers.size(); ++index)
        m_sublayers[index]->advance(now);
}

EffectLayer EffectLayer::presented(double now) const {
    EffectLayer copy(name);
    copy.frame = frame;
    copy.opacity = opacity;
    copy.scale = scale;
    copy.rotation = rotation;
    copy.cornerRadius = cornerRadius;
    copy.masksToBounds = masksToBounds;
    copy.background = background;
    copy.contents = contents;
    copy.path = path;
    copy.strokeColor = strokeColor;
    copy.lineWidth = lineWidth;
    copy.strokeEnd = strokeEnd;
    copy.strokeMask = strokeMask;
    copy.strokeMaskWidth = strokeMaskWidth;
    copy.conicStops = conicStops;
    for (const auto& [key, animation] : m_animations)
        if (now >= animation.begin && animation.apply)
            animation.apply(copy, std::min(now - animation.begin, animation.duration));
    return copy;
}

void EffectLayer::paint(QPainter& painter, double now) const {
    const EffectLayer shown = presented(now);
    if (shown.opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(1.0, shown.opacity));
    const QPointF centre = shown.frame.center();
    painter.translate(centre);
    painter.rotate(shown.rotation * 180 / std::numbers::pi);
    painter.scale(shown.scale, shown.scale);
    painter.translate(-shown.frame.width() / 2, -shown.frame.height() / 2);
    shown.paintOwn(painter);
    for (const auto& sublayer : m_sublayers)
        sublayer->paint(painter, now);
    painter.restore();
}

void EffectLayer::paintOwn(QPainter& painter) const {
    const QRectF bounds(QPointF(), frame.size());
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    if (masksToBounds || strokeMask) {
        QPainterPath clip = shape;
        if (strokeMask) {
            QPainterPathStroker stroker;
            stroker.setWidth(strokeMaskWidth);
            clip = stroker.createStroke(*strokeMask);
        }
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (background.alpha() > 0)
        painter.fillPath(shape, background);
    if (!contents.isNull()) {
        // Images are y-down: flip them back inside the y-up space.
        painter.save();
        painter.translate(0, bounds.height());
        painter.scale(1, -1);
        painter.drawImage(bounds, contents);
        painter.restore();
    }
    if (conicStops) {
        // Qt's angles run counter-clockwise from the positive x axis; the gradient starts
        // downward.
        QConicalGradient gradient(bounds.center(), -90);
        gradient.setStops(*conicStops);
        painter.fillRect(bounds, gradient);
    }
    if (lineWidth > 0 && strokeColor.alpha() > 0 && strokeEnd > 0) {
        QPen pen(strokeColor, lineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (strokeEnd >= 1) {
            painter.drawPath(path);
        } else {
            const int steps = 240;
            QPainterPath part;
            part.moveTo(path.pointAtPercent(0));
            for (int step = 1; step <= int(steps * strokeEnd); ++step)
                part.lineTo(path.pointAtPercent(double(step) / steps));
            painter.drawPath(part);
        }
    }
}

} // namespace vistrel
