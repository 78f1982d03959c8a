#pragma once

#include <cmath>

namespace vistrel {

// The range rule of every validated() of the document records: finite, bounds inclusive.
inline bool isFiniteWithin(double value, double minimum, double maximum) {
    return std::isfinite(value) && value >= minimum && value <= maximum;
}

} // namespace vistrel
