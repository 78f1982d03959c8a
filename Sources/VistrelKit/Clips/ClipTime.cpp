#include "VistrelKit/Clips/ClipTime.h"

#include "VistrelKit/Foundation/Json.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace vistrel {

ClipTime ClipTime::fromSeconds(double seconds) {
    const double ticks = std::round(seconds * preferredTimescale);
    // Converting a double beyond int64 is undefined; NaN fails both comparisons.
    if (!(ticks >= -9223372036854775808.0 && ticks < 9223372036854775808.0))
        return {};
    return {static_cast<std::int64_t>(ticks), preferredTimescale};
}

double ClipTime::seconds() const {
    return static_cast<double>(value) / static_cast<double>(timescale);
}

bool ClipTime::isValid() const {
    return timescale >= 1 && value >= 0 && std::isfinite(seconds());
}

std::strong_ordering ClipTime::compare(ClipTime a, ClipTime b) {
    assert(a.timescale >= 1 && b.timescale >= 1);
    // A 64-bit value times a 32-bit timescale always fits in 128 bits.
    const __int128 left = static_cast<__int128>(a.value) * b.timescale;
    const __int128 right = static_cast<__int128>(b.value) * a.timescale;
    return left <=> right;
}

OrderedJson ClipTime::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["value"] = value;
    json["timescale"] = timescale;
    return json;
}

ClipTime ClipTime::fromJson(const OrderedJson& json) {
    const std::int64_t timescale = readInt64(requiredField(json, "timescale"));
    if (timescale < std::numeric_limits<std::int32_t>::min() ||
        timescale > std::numeric_limits<std::int32_t>::max())
        throw JsonDecodeError("timescale out of range");
    return {readInt64(requiredField(json, "value")), static_cast<std::int32_t>(timescale)};
}

} // namespace vistrel
