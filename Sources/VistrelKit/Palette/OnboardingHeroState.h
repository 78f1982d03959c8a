#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Values/PixelGeometry.h"

namespace vistrel {

// The looping capture illustration of the onboarding screens at one moment: a pointer drags a
// selection, the shot lands with a flash and a beam, the actions show, and all fades out.
struct OnboardingHeroState {
    // The illustration's scene, in points.
    static constexpr Rect finalSelection{137, 48, 150, 84};
    static constexpr Rect leftWindow{45, 36, 175, 114};
    static constexpr Rect rightWindow{232, 24, 168, 112};
    static constexpr Rect imageTile{150, 74, 56, 38};
    static constexpr double loopDuration = 5.2;

    Point cursor;
    float cursorOpacity = 0;
    Rect selection;
    float selectionOpacity = 0;
    float shotOpacity = 0;
    double shotScale = 0.965;
    float shadowOpacity = 0;
    float flashOpacity = 0;
    float sweepOpacity = 0;
    double sweepAngle = 0;
    float actionOpacity = 0;

    // With reduce motion, one still moment after the shot has landed.
    static OnboardingHeroState state(double t, bool reduceMotion);

    // Where the size badge sits: 18 points beyond the selection's minimum-y edge.
    Point badgeOrigin() const;
    // The size the badge reads: 640 x 360 for the whole final selection, always even.
    PixelSize measuredSize() const;

    bool operator==(const OnboardingHeroState&) const = default;
};

} // namespace vistrel
