#pragma once

#include "VistrelKit/Clips/ClipTime.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ClipFailure.h"

namespace vistrel {

// The trim range of a clip: from the first instant kept to the instant where the kept part
// ends. Equality is field by field; isEquivalent() compares the times.
struct ClipRange {
    ClipTime start;
    ClipTime end;

    // end − start in seconds.
    double duration() const;

    // The range unchanged when both ends and the clip's duration are valid times and
    // start < end ≤ duration (compared as times); ClipFailure::invalid otherwise.
    Result<ClipRange, ClipFailure> validated(ClipTime clipDuration) const;

    // The same start and end as times; a range holding an invalid time is equivalent to none.
    bool isEquivalent(const ClipRange& other) const;

    // {"start": time, "end": time}; decoding checks the JSON types only.
    OrderedJson toJson() const;
    static ClipRange fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const ClipRange&) const = default;
};

} // namespace vistrel
