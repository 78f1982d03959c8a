#pragma once

#include "App/Kit/Motion/LayerAnimation.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace vistrel {

// One animation of a layer's value: keyframes over a duration from an absolute begin time on
// the layer's clock. It plays over the model value without changing it; outside its run the
// model value shows, and once it has run it is removed.
struct PresentationAnimation {
    QString keyPath;
    std::vector<double> keyTimes; // 0 to 1, ascending
    std::vector<double> values;
    double beginTime = 0;
    double duration = 0;
    LayerTiming timing; // applied to the run's progress before the keyframes

    static PresentationAnimation basic(const QString& keyPath, double from, double to,
                                       double beginTime, double duration, LayerTiming timing);
    double valueAt(double time) const;
};

// A layer as a compositor keeps it, for views that draw it themselves: model values by key
// path and explicit animations by name, presented at the layer's clock (seconds, monotonic).
// The key "transform" holds a uniform scale about the layer's centre.
class PresentationLayer : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<double()>;

    explicit PresentationLayer(QObject* parent = nullptr);
    ~PresentationLayer() override = default;

    // The monotonic media time in seconds that layers count in unless given a clock.
    static double mediaTime();
    // Sets the clock of this layer and of the layers it holds (tests pass a manual one).
    virtual void setClock(Clock clock);
    double now() const { return m_clock(); }

    double value(const QString& keyPath) const;
    void setValue(const QString& keyPath, double value);
    // The value on screen now: a running animation's, else the model's.
    double presentedValue(const QString& keyPath) const;
    double presentedValue(const QString& keyPath, double time) const;

    // Replaces an animation of the same name.
    void addAnimation(const QString& name, PresentationAnimation animation);
    void removeAnimation(const QString& name);
    void removeAllAnimations();
    bool hasAnimation(const QString& name) const { return m_animations.contains(name); }
    const PresentationAnimation* animation(const QString& name) const;
    bool isAnimating() const { return !m_animations.empty(); }

signals:
    // The presentation changed: a value was set or an animation advanced.
    void changed();

private:
    void tick();

    Clock m_clock;
    std::map<QString, double> m_values;
    std::map<QString, PresentationAnimation> m_animations;
    QTimer m_frames;
};

} // namespace vistrel
