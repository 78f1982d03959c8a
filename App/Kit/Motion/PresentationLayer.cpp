#include "App/Kit/Motion/PresentationLayer.h"

#include <QConicalGradient>
#include <QElapsedTimer>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

const QElapsedTimer& processClock() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

double defaultValue(const QString& keyPath) {
    const bool whole = keyPath == LayerKey::opacity || keyPath == LayerKey::transform ||
                       keyPath == LayerKey::strokeEnd || keyPath == LayerKey::scaleX ||
                       keyPath == LayerKey::scaleY;
    return whole ? 1 : 0;
}

QRectF frameOf(double x, double y, double width, double height) {
    return QRectF(x - width / 2, y - height / 2, width, height);
}

// Where `time` falls among the animation's `count` keyframes: the keyframe at or before it, and
// the share of the way on to the next one (0 exactly at a keyframe and past the last).
std::pair<std::size_t, double> keyframeAt(const PresentationAnimation& animation, std::size_t count,
                                          double time) {
    const std::vector<double>& keyTimes = animation.keyTimes;
    double elapsed = std::max(0.0, time - animation.beginTime);
    // A repeating animation starts each run over; past its last run it rests at the end.
    if (animation.duration > 0 && elapsed < animation.duration * animation.repeatCount)
        elapsed = std::fmod(elapsed, animation.duration);
    elapsed = std::min(elapsed, animation.duration);
    const double progress = animation.timing.progress(elapsed, animation.duration);
    const auto next = std::upper_bound(keyTimes.begin(), keyTimes.end(), progress);
    if (next == keyTimes.begin()) {
        return {0, 0};
    }
    const std::size_t index = std::size_t(next - keyTimes.begin());
    if (next == keyTimes.end() || index >= count) {
        return {count - 1, 0};
    }
    if (animation.discrete)
        return {index - 1, 0};
    const double span = keyTimes[index] - keyTimes[index - 1];
    return {index - 1, span > 0 ? (progress - keyTimes[index - 1]) / span : 1};
}

// Every point of `from` moved `share` of the way to its counterpart in `to`. Paths built unlike
// each other have no counterparts: `from` holds until the next keyframe.
QPainterPath between(const QPainterPath& from, const QPainterPath& to, double share) {
    const int count = from.elementCount();
    if (to.elementCount() != count)
        return from;
    for (int i = 0; i < count; ++i)
        if (from.elementAt(i).type != to.elementAt(i).type)
            return from;
    const auto point = [&](int i) {
        const QPainterPath::Element a = from.elementAt(i);
        const QPainterPath::Element b = to.elementAt(i);
        return QPointF(a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share);
    };
    // Built afresh: a copy moved in place would keep its source's cached bounds.
    QPainterPath path;
    path.setFillRule(from.fillRule());
    for (int i = 0; i < count; ++i) {
        switch (from.elementAt(i).type) {
        case QPainterPath::MoveToElement:
            path.moveTo(point(i));
            break;
        case QPainterPath::LineToElement:
            path.lineTo(point(i));
            break;
        case QPainterPath::CurveToElement:
            path.cubicTo(point(i), point(i + 1), point(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return path;
}

} // namespace

PresentationAnimation PresentationAnimation::basic(const QString& keyPath, double from, double to,
                                                   double beginTime, double duration,
                                                   LayerTiming timing) {
    return {keyPath, {0, 1}, {from, to}, beginTime, duration, timing};
}

PresentationAnimation PresentationAnimation::sampled(const QString& keyPath,
                                                     std::vector<double> values, double beginTime,
                                                     double duration) {
    std::vector<double> keyTimes;
    const std::size_t last = values.size() > 1 ? values.size() - 1 : 1;
    for (std::size_t index = 0; index < values.size(); ++index)
        keyTimes.push_back(double(index) / double(last));
    return {keyPath,  std::move(keyTimes),  std::move(values), beginTime,
            duration, LayerTiming::linear()};
}

PresentationAnimation PresentationAnimation::sampledPaths(const QString& keyPath,
                                                          std::vector<QPainterPath> paths,
                                                          double beginTime, double duration) {
    PresentationAnimation animation =
        sampled(keyPath, std::vector<double>(paths.size()), beginTime, duration);
    animation.values.clear();
    animation.paths = std::move(paths);
    return animation;
}

PresentationAnimation PresentationAnimation::sampledImages(std::vector<QImage> images,
                                                           double beginTime, double duration) {
    PresentationAnimation animation =
        sampled(LayerKey::contents, std::vector<double>(images.size()), beginTime, duration);
    animation.values.clear();
    animation.images = std::move(images);
    animation.discrete = true;
    return animation;
}

std::size_t PresentationAnimation::keyframeCount() const {
    if (animatesPath())
        return paths.size();
    if (animatesImage())
        return images.size();
    return values.size();
}

QImage PresentationAnimation::imageAt(double time) const {
    if (images.empty()) {
        return {};
    }
    return images[keyframeAt(*this, images.size(), time).first];
}

double PresentationAnimation::valueAt(double time) const {
    if (values.empty()) {
        return 0;
    }
    const auto [index, share] = keyframeAt(*this, values.size(), time);
    return share > 0 ? values[index] + (values[index + 1] - values[index]) * share : values[index];
}

QPainterPath PresentationAnimation::pathAt(double time) const {
    if (paths.empty()) {
        return {};
    }
    const auto [index, share] = keyframeAt(*this, paths.size(), time);
    return share > 0 ? between(paths[index], paths[index + 1], share) : paths[index];
}

double PresentationLayer::Running::endTime() const {
    double end = 0;
    for (const PresentationAnimation& animation : animations)
        end = std::max(end, animation.endTime());
    return end;
}

PresentationLayer::PresentationLayer(const QString& name, QObject* parent)
    : QObject(parent)
    , m_clock(&PresentationLayer::mediaTime) {
    setObjectName(name);
}

PresentationLayer::~PresentationLayer() = default;

double PresentationLayer::mediaTime() {
    return double(processClock().nsecsElapsed()) / 1e9;
}

void PresentationLayer::setClock(Clock clock) {
    for (const auto& sublayer : m_sublayers)
        sublayer->setClock(clock);
    if (m_mask)
        m_mask->setClock(clock);
    m_clock = std::move(clock);
}

void PresentationLayer::adopt(std::unique_ptr<PresentationLayer> layer) {
    layer->m_superlayer = this;
    layer->setClock(m_clock);
    // The tree's root gives the frames from now on.
    if (layer->m_frames)
        layer->m_frames->stop();
    const bool animating = layer->isAnimating();
    m_sublayers.push_back(std::move(layer));
    if (animating)
        root().startFrames();
    presentationChanged();
}

void PresentationLayer::removeSublayers() {
    if (m_sublayers.empty())
        return;
    m_sublayers.clear();
    presentationChanged();
}

void PresentationLayer::removeSublayer(const PresentationLayer* layer) {
    const auto found = std::find_if(m_sublayers.begin(), m_sublayers.end(),
                                    [&](const auto& sublayer) { return sublayer.get() == layer; });
    if (found == m_sublayers.end())
        return;
    m_sublayers.erase(found);
    presentationChanged();
}

PresentationLayer* PresentationLayer::find(const QString& layerName) {
    if (name() == layerName)
        return this;
    for (const auto& sublayer : m_sublayers)
        if (PresentationLayer* found = sublayer->find(layerName))
            return found;
    return nullptr;
}

PresentationLayer& PresentationLayer::root() {
    PresentationLayer* layer = this;
    while (layer->m_superlayer)
        layer = layer->m_superlayer;
    return *layer;
}

double PresentationLayer::value(const QString& keyPath) const {
    const auto found = m_values.find(keyPath);
    return found == m_values.end() ? defaultValue(keyPath) : found->second;
}

void PresentationLayer::setValue(const QString& keyPath, double value) {
    m_values[keyPath] = value;
    presentationChanged();
}

double PresentationLayer::presentedValue(const QString& keyPath) const {
    return presentedValue(keyPath, now());
}

double PresentationLayer::presentedValue(const QString& keyPath, double time) const {
    double presented = value(keyPath);
    for (const auto& [key, running] : m_animations)
        for (const PresentationAnimation& animation : running.animations)
            if (animation.keyPath == keyPath && !animation.animatesPath() &&
                !animation.animatesImage() && animation.isRunningAt(time))
                presented = animation.valueAt(time);
    return presented;
}

QPainterPath PresentationLayer::path(const QString& keyPath) const {
    const auto found = m_paths.find(keyPath);
    return found == m_paths.end() ? QPainterPath() : found->second;
}

void PresentationLayer::setPath(const QString& keyPath, QPainterPath path) {
    m_paths[keyPath] = std::move(path);
    presentationChanged();
}

QPainterPath PresentationLayer::presentedPath(const QString& keyPath, double time) const {
    for (const auto& [key, running] : m_animations)
        for (const PresentationAnimation& animation : running.animations)
            if (animation.keyPath == keyPath && animation.animatesPath() &&
                animation.isRunningAt(time))
                return animation.pathAt(time);
    return path(keyPath);
}

QRectF PresentationLayer::frame() const {
    return frameOf(value(LayerKey::positionX), value(LayerKey::positionY), value(LayerKey::width),
                   value(LayerKey::height));
}

void PresentationLayer::setFrame(const QRectF& frame) {
    m_values[LayerKey::positionX] = frame.center().x();
    m_values[LayerKey::positionY] = frame.center().y();
    m_values[LayerKey::width] = frame.width();
    m_values[LayerKey::height] = frame.height();
    presentationChanged();
}

PresentationLayer::Presented PresentationLayer::presented(double time) const {
    return {frameOf(presentedValue(LayerKey::positionX, time),
                    presentedValue(LayerKey::positionY, time),
                    presentedValue(LayerKey::width, time), presentedValue(LayerKey::height, time)),
            presentedValue(LayerKey::opacity, time),
            presentedValue(LayerKey::transform, time),
            presentedValue(LayerKey::rotation, time),
            presentedValue(LayerKey::cornerRadius, time),
            presentedValue(LayerKey::scaleX, time),
            presentedValue(LayerKey::scaleY, time)};
}

void PresentationLayer::setHidden(bool hidden) {
    m_hidden = hidden;
    presentationChanged();
}

void PresentationLayer::setBackground(const QColor& color) {
    m_background = color;
    presentationChanged();
}

void PresentationLayer::setContents(const QImage& image) {
    m_contents = image;
    presentationChanged();
}

QImage PresentationLayer::presentedContents(double time) const {
    for (const auto& [key, running] : m_animations)
        for (const PresentationAnimation& animation : running.animations)
            if (animation.animatesImage() && animation.isRunningAt(time))
                return animation.imageAt(time);
    return m_contents;
}

void PresentationLayer::setMasksToBounds(bool masks) {
    m_masksToBounds = masks;
    presentationChanged();
}

void PresentationLayer::setMaskLayer(std::unique_ptr<PresentationLayer> mask) {
    if (mask) {
        // Not a sublayer, but its changes reach the tree's root through this layer.
        mask->m_superlayer = this;
        mask->setClock(m_clock);
    }
    m_mask = std::move(mask);
    if (m_mask && m_mask->isAnimating())
        root().startFrames();
    presentationChanged();
}

void PresentationLayer::setMask(const QPainterPath& mask) {
    auto layer = std::make_unique<PresentationLayer>(name() + QStringLiteral(".mask"));
    layer->setPath(LayerKey::path, mask);
    setMaskLayer(std::move(layer));
}

std::optional<QPainterPath> PresentationLayer::presentedMask(double time) const {
    if (!m_mask)
        return std::nullopt;
    return m_mask->presentedPath(LayerKey::path, time)
        .translated(m_mask->presented(time).frame.topLeft());
}

void PresentationLayer::setConicStops(std::optional<QGradientStops> stops) {
    m_conicStops = std::move(stops);
    presentationChanged();
}

void PresentationLayer::addAnimation(const QString& key, PresentationAnimation animation,
                                     std::function<void()> completion) {
    std::vector<PresentationAnimation> single;
    single.push_back(std::move(animation));
    addAnimationGroup(key, std::move(single), std::move(completion));
}

void PresentationLayer::addAnimationGroup(const QString& key,
                                          std::vector<PresentationAnimation> animations,
                                          std::function<void()> completion) {
    removeAnimation(key);
    m_animations.emplace(key, Running{std::move(animations), std::move(completion)});
    root().startFrames();
    presentationChanged();
}

void PresentationLayer::removeAnimation(const QString& key) {
    const auto running = m_animations.find(key);
    if (running == m_animations.end())
        return;
    const std::function<void()> completion = std::move(running->second.completion);
    m_animations.erase(running);
    presentationChanged();
    if (completion)
        completion();
}

void PresentationLayer::removeAllAnimations() {
    while (!m_animations.empty())
        removeAnimation(m_animations.begin()->first);
}

void PresentationLayer::removeAnimationsOfTree() {
    removeAllAnimations();
    if (m_mask)
        m_mask->removeAnimationsOfTree();
    for (const auto& sublayer : m_sublayers)
        sublayer->removeAnimationsOfTree();
}

const PresentationAnimation* PresentationLayer::animation(const QString& key) const {
    const auto found = m_animations.find(key);
    return found == m_animations.end() || found->second.animations.empty()
               ? nullptr
               : &found->second.animations.front();
}

bool PresentationLayer::isAnimating() const {
    return !m_animations.empty() || (m_mask && m_mask->isAnimating()) ||
           std::any_of(m_sublayers.begin(), m_sublayers.end(),
                       [](const auto& layer) { return layer->isAnimating(); });
}

void PresentationLayer::startFrames() {
    if (m_frames)
        return;
    // A looping driver only for its frames, on Qt's animation timer: the values come from the
    // layers' clock.
    m_frames = new QVariantAnimation(this);
    m_frames->setStartValue(0.0);
    m_frames->setEndValue(1.0);
    m_frames->setDuration(1000);
    m_frames->setLoopCount(-1);
    connect(m_frames, &QVariantAnimation::valueChanged, this, &PresentationLayer::tick);
    m_frames->start(QAbstractAnimation::DeleteWhenStopped);
}

void PresentationLayer::tick() {
    // A tree whose animations were all removed takes no more frames, nor reads its clock.
    if (m_frames && !isAnimating()) {
        m_frames->stop();
        return;
    }
    const QPointer<PresentationLayer> self(this);
    endAnimations(now());
    // A completion may have taken the tree down.
    if (!self)
        return;
    if (m_frames && !isAnimating())
        m_frames->stop();
    presentationChanged();
}

void PresentationLayer::endAnimations(double time) {
    std::vector<QString> ended;
    for (const auto& [key, running] : m_animations)
        if (time >= running.endTime())
            ended.push_back(key);
    for (const QString& key : ended)
        removeAnimation(key);
    if (m_mask)
        m_mask->endAnimations(time);
    // A completion may change the sublayers.
    for (std::size_t index = 0; index < m_sublayers.size(); ++index)
        m_sublayers[index]->endAnimations(time);
}

void PresentationLayer::presentationChanged() {
    emit root().changed();
}

void PresentationLayer::paint(QPainter& painter, double time) const {
    if (m_hidden)
        return;
    const Presented shown = presented(time);
    if (shown.opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::min(1.0, shown.opacity));
    painter.translate(shown.frame.center());
    painter.rotate(shown.rotation * 180 / std::numbers::pi);
    painter.scale(shown.scale * shown.scaleX, shown.scale * shown.scaleY);
    painter.translate(-shown.frame.width() / 2, -shown.frame.height() / 2);
    if (const std::optional<QPainterPath> mask = presentedMask(time)) {
        painter.setClipPath(*mask, Qt::IntersectClip);
    } else if (m_masksToBounds) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(), shown.frame.size()), shown.cornerRadius,
                             shown.cornerRadius);
        painter.setClipPath(shape, Qt::IntersectClip);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter, shown, time);
    for (const auto& sublayer : m_sublayers)
        sublayer->paint(painter, time);
    painter.restore();
}

void PresentationLayer::draw(QPainter& painter, const Presented& shown, double time) const {
    const QRectF bounds(QPointF(), shown.frame.size());
    if (m_background.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, shown.cornerRadius, shown.cornerRadius);
        painter.fillPath(shape, m_background);
    }
    if (const QImage contents = presentedContents(time); !contents.isNull()) {
        // Images are y-down: flip them back inside the y-up space.
        painter.save();
        painter.translate(0, bounds.height());
        painter.scale(1, -1);
        painter.drawImage(bounds, contents);
        painter.restore();
    }
    if (m_conicStops) {
        // Qt's angles run counter-clockwise from the positive x axis; the gradient starts
        // downward.
        QConicalGradient gradient(bounds.center(), -90);
        gradient.setStops(*m_conicStops);
        painter.fillRect(bounds, gradient);
    }
}

} // namespace vistrel
