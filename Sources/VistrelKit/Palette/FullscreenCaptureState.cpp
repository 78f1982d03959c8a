#include "VistrelKit/Palette/FullscreenCaptureState.h"

#include "VistrelKit/Palette/PresentationCurves.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

constexpr double moveDuration = 0.42;

// Critically damped, scaled by 1 / (1 - 11 e^-10) so that it runs exactly from 0 to 1.
double criticallyDamped(double p) {
    return (1 - (1 + 10 * p) * std::exp(-10 * p)) / 0.9995006007726127;
}

double towards(double from, double to, double e) {
    return from + e * (to - from);
}

float flash(double t) {
    const double f = t < 0.06 ? t / 0.06 : (0.22 - t) / 0.16;
    return static_cast<float>(0.18 * std::max(f, 0.0));
}

} // namespace

Rect FullscreenCaptureState::compactFrame(const Rect& visibleFrame, double aspect) {
    const double width = std::min(std::max(visibleFrame.width() * 0.24, 320.0), 560.0);
    const double height = width / std::max(aspect, 0.01);
    return {visibleFrame.maxX() - width - 24, visibleFrame.minY() + 24, width, height};
}

FullscreenCaptureState FullscreenCaptureState::state(double t, const Rect& display,
                                                     const Rect& compact, bool dark,
                                                     bool reduceMotion, bool reduceTransparency) {
    const double p = clamp01(t / moveDuration);
    const double e = reduceMotion ? 1 : criticallyDamped(p);
    const float shadowPeak = dark ? 0.66F : 0.28F;

    FullscreenCaptureState state;
    state.frame = e >= 1 ? compact
                         : Rect{towards(display.minX(), compact.minX(), e),
                                towards(display.minY(), compact.minY(), e),
                                towards(display.width(), compact.width(), e),
                                towards(display.height(), compact.height(), e)};
    state.cornerRadius = 6 * e;
    // The frame and its shadow fade in over the last 30 % of the move.
    const double q = reduceMotion ? 1 : (p - 0.7) / 0.3;
    if (q >= 0) {
        state.frameOpacity = static_cast<float>(q);
        state.shadowOpacity = static_cast<float>(q) * shadowPeak;
    }
    state.flashOpacity = reduceTransparency ? 0 : flash(t);
    return state;
}

} // namespace vistrel
