#pragma once

#include <algorithm>

namespace vistrel {

// Shared shaping of the capture presentation curves.

inline double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

// Smoothstep of x limited to 0 to 1.
inline double smoothstep01(double x) {
    const double c = clamp01(x);
    return c * c * (3 - 2 * c);
}

} // namespace vistrel
