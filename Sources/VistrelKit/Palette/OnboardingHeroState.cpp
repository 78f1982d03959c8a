#include "VistrelKit/Palette/OnboardingHeroState.h"

#include "VistrelKit/Palette/PresentationCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

constexpr double shotLands = 1.55;
constexpr double beamStart = 1.67;
constexpr double beamEnd = 2.6;

double scaleAt(double T) {
    if (T < shotLands)
        return 0.965;
    if (T < 1.82)
        return 0.965 + 0.041 * smoothstep01((T - shotLands) / 0.27);
    return 1.006 - 0.006 * smoothstep01((T - 1.82) / 0.23);
}

double beamOpacity(double T, double u) {
    if (T < beamStart || T >= beamEnd)
        return 0;
    return std::min(u / 0.06, 1.0) * std::min((1 - u) / 0.14, 1.0);
}

} // namespace

OnboardingHeroState OnboardingHeroState::state(double t, bool reduceMotion) {
    const double T = reduceMotion ? 3.5 : std::clamp(t, 0.0, loopDuration);
    const auto& target = finalSelection;

    OnboardingHeroState state;
    const double g = smoothstep01(T - 0.5);
    const double width = target.width() * g;
    const double height = target.height() * g;
    state.selection = {target.minX(), target.maxY() - height, width, height};
    state.cursor = {state.selection.maxX(), state.selection.minY()};

    const double fadeOut = clamp01((T - 1.5) / 0.15);
    state.cursorOpacity = static_cast<float>(clamp01(T / 0.3) * (1 - fadeOut));
    state.selectionOpacity = T >= 0.5 ? static_cast<float>(1 - fadeOut) : 0.0F;

    const double ending = 1 - smoothstep01((T - 4.4) / 0.8);
    const double shot = T >= shotLands ? ending : 0;
    state.shotOpacity = static_cast<float>(shot);
    state.shotScale = scaleAt(T);
    state.shadowOpacity =
        static_cast<float>(shot * (0.08 + 0.42 * smoothstep01((T - shotLands) / 0.5)));
    state.flashOpacity =
        T >= shotLands ? static_cast<float>(0.6 * (1 - clamp01((T - shotLands) / 0.26))) : 0.0F;

    const double u = clamp01((T - beamStart) / (beamEnd - beamStart));
    state.sweepOpacity = static_cast<float>(beamOpacity(T, u));
    state.sweepAngle = (1 - std::pow(1 - u, 3)) * 2 * std::numbers::pi;
    state.actionOpacity = static_cast<float>(smoothstep01((T - beamEnd) * 4) * ending);
    return state;
}

Point OnboardingHeroState::badgeOrigin() const {
    return {selection.minX(), selection.minY() - 18};
}

PixelSize OnboardingHeroState::measuredSize() const {
    // std::round rounds halves away from zero.
    const auto even = [](double fraction, double full) {
        return 2 * static_cast<std::int64_t>(std::round(fraction * full * 0.5));
    };
    return {even(selection.width() / finalSelection.width(), 640),
            even(selection.height() / finalSelection.height(), 360)};
}

} // namespace vistrel
