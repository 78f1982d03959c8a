#include "App/Kit/Motion/PresentationLayer.h"

#include <QElapsedTimer>

#include <algorithm>

namespace vistrel {

namespace {

constexpr int frameInterval = 16; // ms

const QElapsedTimer& processClock() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

} // namespace

PresentationAnimation PresentationAnimation::basic(const QString& keyPath, double from, double to,
                                                   double beginTime, double duration,
                                                   LayerTiming timing) {
    return {keyPath, {0, 1}, {from, to}, beginTime, duration, timing};
}

double PresentationAnimation::valueAt(double time) const {
    if (values.empty()) {
        return 0;
    }
    const double elapsed = std::clamp(time - beginTime, 0.0, duration);
    const double progress = timing.progress(elapsed, duration);
    const auto next = std::upper_bound(keyTimes.begin(), keyTimes.end(), progress);
    if (next == keyTimes.begin()) {
        return values.front();
    }
    if (next == keyTimes.end()) {
        return values.back();
    }
    const std::size_t index = std::size_t(next - keyTimes.begin());
    const double span = keyTimes[index] - keyTimes[index - 1];
    const double share = span > 0 ? (progress - keyTimes[index - 1]) / span : 1;
    return values[index - 1] + (values[index] - values[index - 1]) * share;
}

PresentationLayer::PresentationLayer(QObject* parent)
    : QObject(parent)
    , m_clock(&PresentationLayer::mediaTime) {
    m_frames.setInterval(frameInterval);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &PresentationLayer::tick);
}

double PresentationLayer::mediaTime() {
    return double(processClock().nsecsElapsed()) / 1e9;
}

void PresentationLayer::setClock(Clock clock) {
    m_clock = std::move(clock);
}

double PresentationLayer::value(const QString& keyPath) const {
    const auto found = m_values.find(keyPath);
    return found == m_values.end() ? 0 : found->second;
}

void PresentationLayer::setValue(const QString& keyPath, double value) {
    m_values[keyPath] = value;
    emit changed();
}

double PresentationLayer::presentedValue(const QString& keyPath) const {
    return presentedValue(keyPath, now());
}

double PresentationLayer::presentedValue(const QString& keyPath, double time) const {
    double presented = value(keyPath);
    for (const auto& [name, animation] : m_animations) {
        if (animation.keyPath == keyPath && time >= animation.beginTime &&
            time < animation.beginTime + animation.duration) {
            presented = animation.valueAt(time);
        }
    }
    return presented;
}

void PresentationLayer::addAnimation(const QString& name, PresentationAnimation animation) {
    m_animations.insert_or_assign(name, std::move(animation));
    if (!m_frames.isActive()) {
        m_frames.start();
    }
    emit changed();
}

void PresentationLayer::removeAnimation(const QString& name) {
    if (m_animations.erase(name) > 0) {
        emit changed();
    }
}

void PresentationLayer::removeAllAnimations() {
    if (!m_animations.empty()) {
        m_animations.clear();
        emit changed();
    }
}

const PresentationAnimation* PresentationLayer::animation(const QString& name) const {
    const auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : &found->second;
}

void PresentationLayer::tick() {
    const double time = now();
    std::erase_if(m_animations, [time](const auto& entry) {
        return time >= entry.second.beginTime + entry.second.duration;
    });
    if (m_animations.empty()) {
        m_frames.stop();
    }
    emit changed();
}

} // namespace vistrel
