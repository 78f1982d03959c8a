#include "VistrelKit/Clips/ClipRange.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

double ClipRange::duration() const {
    return end.seconds() - start.seconds();
}

Result<ClipRange, ClipFailure> ClipRange::validated(ClipTime clipDuration) const {
    if (!start.isValid() || !end.isValid() || !clipDuration.isValid())
        return failure(ClipFailure::invalid);
    if (ClipTime::compare(start, end) >= 0 || ClipTime::compare(end, clipDuration) > 0)
        return failure(ClipFailure::invalid);
    return *this;
}

bool ClipRange::isEquivalent(const ClipRange& other) const {
    if (!start.isValid() || !end.isValid() || !other.start.isValid() || !other.end.isValid())
        return false;
    return ClipTime::compare(start, other.start) == 0 && ClipTime::compare(end, other.end) == 0;
}

OrderedJson ClipRange::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["start"] = start.toJson();
    json["end"] = end.toJson();
    return json;
}

ClipRange ClipRange::fromJson(const OrderedJson& json) {
    return {ClipTime::fromJson(requiredField(json, "start")),
            ClipTime::fromJson(requiredField(json, "end"))};
}

} // namespace vistrel
