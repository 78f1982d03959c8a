#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

namespace vistrel {

// How a shot window serves as a reference over other work: translucent, fixed in place, or
// letting clicks pass to the windows beneath.
struct ReferencePinState {
    static constexpr double minimumOpacity = 0.15;
    static constexpr double maximumOpacity = 1.0;
    // The opacity steps offered to the user, in menu order.
    static constexpr double opacitySteps[] = {1.0, 0.85, 0.6, 0.35, 0.15};

    double opacity = 1.0;
    bool locksFrame = false;
    bool clickThrough = false;

    bool isPinned() const { return opacity != 1.0 || locksFrame || clickThrough; }
    Result<ReferencePinState, DocumentFailure> validated() const;
    // Gives the user control back: at least 60 % opaque, neither locked nor click-through.
    ReferencePinState restoringInteraction() const;

    Json toJson() const;
    static ReferencePinState fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const ReferencePinState&) const = default;
};

// Which windows of a shot were showing when all references were hidden.
struct ReferenceVisibility {
    bool image = false;
    bool editor = false;
    bool text = false;
    bool operator==(const ReferenceVisibility&) const = default;
};

} // namespace vistrel
