#pragma once

#include <QColor>
#include <QPointF>
#include <QTransform>

#include <optional>

namespace vistrel {

// How an animation's time maps to its progress.
struct LayerTiming {
    enum class Kind { linear, easeOut, cubicBezier, spring };
    Kind kind = Kind::linear;
    QPointF control1; // cubic Bézier control points, from (0, 0) to (1, 1)
    QPointF control2;
    double mass = 1; // spring parameters; the spring is cut off at the duration
    double stiffness = 0;
    double damping = 0;

    static LayerTiming linear() { return {}; }
    static LayerTiming easeOut() { return {.kind = Kind::easeOut}; }
    static LayerTiming cubicBezier(QPointF c1, QPointF c2) {
        return {.kind = Kind::cubicBezier, .control1 = c1, .control2 = c2};
    }
    static LayerTiming spring(double mass, double stiffness, double damping) {
        return {.kind = Kind::spring, .mass = mass, .stiffness = stiffness, .damping = damping};
    }

    // Progress after `seconds` of an animation lasting `duration` seconds; 0 at the start.
    double progress(double seconds, double duration) const;

    friend bool operator==(const LayerTiming&, const LayerTiming&) = default;
};

// One explicit animation of a widget's layer: from and to values of the properties it moves.
// It never changes the layer's model values; when it ends it is removed and the model shows.
struct LayerAnimation {
    double duration = 0; // seconds
    LayerTiming timing;
    std::optional<std::pair<QTransform, QTransform>> transform;
    std::optional<std::pair<double, double>> opacity;
    std::optional<std::pair<QColor, QColor>> backgroundColor;
    // A group's member timings, when the opacity runs shorter than the group.
    double opacityDuration = 0;
    LayerTiming opacityTiming;
};

} // namespace vistrel
