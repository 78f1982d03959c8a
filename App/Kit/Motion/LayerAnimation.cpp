#include "App/Kit/Motion/LayerAnimation.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

double bezierComponent(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// The curve's y where its x equals `x`, by bisection: the curve's x is monotonic in t.
double cubicBezierAt(double x, QPointF c1, QPointF c2) {
    double low = 0;
    double high = 1;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (bezierComponent(middle, c1.x(), c2.x()) < x ? low : high) = middle;
    }
    return bezierComponent((low + high) / 2, c1.y(), c2.y());
}

// A damped spring released from 0 towards 1 at rest, in real time.
double springAt(double seconds, double mass, double stiffness, double damping) {
    const double omega = std::sqrt(stiffness / mass);
    const double zeta = damping / (2 * std::sqrt(stiffness * mass));
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double envelope = std::exp(-zeta * omega * seconds);
        return 1 - envelope * (std::cos(omegaD * seconds) +
                               zeta * omega / omegaD * std::sin(omegaD * seconds));
    }
    return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
}

} // namespace

double LayerTiming::progress(double seconds, double duration) const {
    if (!(duration > 0))
        return 1;
    const double fraction = std::clamp(seconds / duration, 0.0, 1.0);
    switch (kind) {
    case Kind::linear:
        return fraction;
    case Kind::easeOut:
        return cubicBezierAt(fraction, {0, 0}, {0.58, 1});
    case Kind::cubicBezier:
        return cubicBezierAt(fraction, control1, control2);
    case Kind::spring:
        return springAt(std::clamp(seconds, 0.0, duration), mass, stiffness, damping);
    }
    return fraction;
}

} // namespace vistrel
