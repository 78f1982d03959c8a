#pragma once

#include <string_view>

namespace vistrel {

// The arrival effect of a new shot window at one moment: live animations and stills sample the
// same function, so a still at t matches the animation at t.
struct CaptureArrivalState {
    static constexpr double sweepStart = 0.12;
    static constexpr double sweepDuration = 0.92;
    // The whole effect of the sweeping styles.
    static constexpr double duration = 1.22;
    // The "snap" style has no beam: it is over once the image has settled.
    static constexpr double snapDuration = 0.48;

    double ringProgress = 1;
    float ringOpacity = 1;
    float frameOpacity = 1;
    float sweepOpacity = 0;
    double sweepAngle = 0;
    double imageScale = 1;
    float flashOpacity = 0;

    // The standard ease-out timing curve, 0 to 1; NaN counts as 1.
    static double easeOut(double x);

    // style is the stored effect style: "snapSweep", "snap" or "off"; any other value sweeps.
    static CaptureArrivalState state(double t, std::string_view style, bool reduceMotion,
                                     bool reduceTransparency, bool contrast, bool dark);

    // How long a shot window holds the effect of a style.
    static double hold(std::string_view style);

    bool operator==(const CaptureArrivalState&) const = default;
};

} // namespace vistrel
