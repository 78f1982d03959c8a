#pragma once

#include "VistrelKit/Shortcuts/ShortcutRegistry.h"

#include <map>
#include <set>

namespace vistrel::testing {

// Holds chords by token like a real back end: a chord it already holds, or one listed in
// `taken`, fails; tokens in `refusedUnregistrations` stay.
class FakeShortcutRegistry final : public ShortcutRegistry {
public:
    Result<std::uint32_t, ShortcutRegistrationFailure> registerChord(ShortcutChord chord) override {
        ++registerCalls;
        for (const auto& [token, held] : active) {
            if (held == chord)
                return failure(ShortcutRegistrationFailure{-9878});
        }
        if (taken.contains(chord))
            return failure(ShortcutRegistrationFailure{-9878});
        const std::uint32_t token = nextToken++;
        active[token] = chord;
        return token;
    }
    bool unregister(std::uint32_t token) override {
        ++unregisterCalls;
        if (refusedUnregistrations.contains(token))
            return false;
        active.erase(token);
        return true;
    }

    std::map<std::uint32_t, ShortcutChord> active;
    std::set<ShortcutChord> taken;
    std::set<std::uint32_t> refusedUnregistrations;
    std::uint32_t nextToken = 1;
    int registerCalls = 0;
    int unregisterCalls = 0;
};

} // namespace vistrel::testing
