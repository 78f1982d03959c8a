#include "VistrelKit/Shot/ReferencePinState.h"

#include "VistrelKit/Foundation/Json.h"

#include <cmath>

namespace vistrel {

Result<ReferencePinState, DocumentFailure> ReferencePinState::validated() const {
    if (!std::isfinite(opacity) || opacity < minimumOpacity || opacity > maximumOpacity) {
        return failure(DocumentFailure::invalid);
    }
    return *this;
}

ReferencePinState ReferencePinState::restoringInteraction() const {
    const double raised = std::isnan(opacity) ? 0.6 : std::max(opacity, 0.6);
    return {raised, false, false};
}

Json ReferencePinState::toJson() const {
    return Json{{"opacity", opacity}, {"locksFrame", locksFrame}, {"clickThrough", clickThrough}};
}

ReferencePinState ReferencePinState::fromJson(const Json& json) {
    return {readDouble(requiredField(json, "opacity")), readBool(requiredField(json, "locksFrame")),
            readBool(requiredField(json, "clickThrough"))};
}

} // namespace vistrel
