#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Shortcuts/ShortcutChord.h"

#include <cstdint>

namespace vistrel {

// Why one global chord could not be registered: the back end's status code.
struct ShortcutRegistrationFailure {
    std::int32_t code = 0;
    bool operator==(const ShortcutRegistrationFailure&) const = default;
};

// The back end that holds global chords. A token names its registration until unregister()
// returns true for it; tokens are never shared; an unregister() that failed may be retried.
class ShortcutRegistry {
public:
    virtual ~ShortcutRegistry() = default;
    virtual Result<std::uint32_t, ShortcutRegistrationFailure>
    registerChord(ShortcutChord chord) = 0;
    // True when the registration is gone.
    virtual bool unregister(std::uint32_t token) = 0;
};

} // namespace vistrel
