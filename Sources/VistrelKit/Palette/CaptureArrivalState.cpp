#include "VistrelKit/Palette/CaptureArrivalState.h"

#include "VistrelKit/Palette/PresentationCurves.h"

#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

// Where the cubic ease-out (control points (0, 0) and (0.58, 1)) sits at parameter m.
double bezierX(double m) {
    return 3 * (1 - m) * m * m * 0.58 + m * m * m;
}
double bezierY(double u) {
    return 3 * (1 - u) * u * u + u * u * u;
}

// The step response of a spring of angular frequency 20/s and damping ratio 0.5, from 0.965 to 1,
// cut to exactly 1 once it has settled.
double springScale(double t) {
    if (t >= CaptureArrivalState::snapDuration)
        return 1;
    constexpr double omega = 17.320508075688775;
    constexpr double inverseRoot3 = 0.5773502691896257;
    return 1 -
           0.035 * std::exp(-10 * t) * (std::cos(omega * t) + std::sin(omega * t) * inverseRoot3);
}

} // namespace

double CaptureArrivalState::easeOut(double x) {
    // Written so that a NaN fails the first test and becomes 1.
    x = x <= 1 ? x : 1;
    x = x >= 0 ? x : 0;
    double lo = 0;
    double hi = 1;
    // A fixed number of steps keeps every call the same cost.
    for (int step = 0; step < 40; ++step) {
        const double m = (lo + hi) / 2;
        if (bezierX(m) < x)
            lo = m;
        else
            hi = m;
    }
    if (x == 0 || x == 1)
        return x;
    return bezierY((lo + hi) / 2);
}

CaptureArrivalState CaptureArrivalState::state(double t, std::string_view style, bool reduceMotion,
                                               bool reduceTransparency, bool contrast, bool dark) {
    t = t >= 0 ? t : 0;
    const bool isStatic = reduceMotion || style == "off";
    const bool sweeps = !isStatic && style != "snap";
    const double r = easeOut((t - sweepStart) / sweepDuration);

    CaptureArrivalState state;
    state.ringProgress = sweeps ? r : 1;
    state.ringOpacity = isStatic || sweeps ? 1.0F : static_cast<float>(easeOut(t / 0.18));
    state.frameOpacity = isStatic ? 1.0F : static_cast<float>(easeOut(t / 0.2));
    if (sweeps) {
        const float peak = contrast || reduceTransparency ? 1.0F : dark ? 0.95F : 0.88F;
        constexpr double beamEnd = 0.12 + 1.08;
        const double ramps = clamp01((t - sweepStart) / 0.0648) * clamp01((beamEnd - t) / 0.1512);
        state.sweepOpacity = peak * static_cast<float>(ramps);
    }
    state.sweepAngle = 2 * std::numbers::pi * r;
    state.imageScale = isStatic ? 1 : springScale(t);
    if (!isStatic && !reduceTransparency) {
        const double peak = contrast ? 0.8 : 0.6;
        state.flashOpacity = static_cast<float>(peak * (1 - easeOut(t / 0.26)));
    }
    return state;
}

double CaptureArrivalState::hold(std::string_view style) {
    return style == "snap" ? snapDuration : duration;
}

} // namespace vistrel
