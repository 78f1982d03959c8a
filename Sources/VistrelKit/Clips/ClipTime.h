#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <compare>
#include <cstdint>

namespace vistrel {

// A media time as an exact fraction: `value` ticks of 1/`timescale` second. Equality is field
// by field (1/2 and 30000/60000 differ); times are compared as times with compare().
struct ClipTime {
    // Times made from seconds, and the media times we write, count in this timescale.
    static constexpr std::int32_t preferredTimescale = 60000;

    std::int64_t value = 0;
    std::int32_t timescale = 0;

    // The nearest whole tick at the preferred timescale; a number of seconds that is not finite
    // or does not fit gives an invalid time.
    static ClipTime fromSeconds(double seconds);

    double seconds() const;
    // A timescale of at least 1, a value of at least 0 and finite seconds.
    bool isValid() const;

    // The order of two times as exact fractions, never by field; both timescales are at least 1.
    static std::strong_ordering compare(ClipTime a, ClipTime b);

    // {"value": integer, "timescale": integer}; decoding checks the JSON types only.
    OrderedJson toJson() const;
    static ClipTime fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const ClipTime&) const = default;
};

} // namespace vistrel
