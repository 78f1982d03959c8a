#pragma once

#include "VistrelKit/Shortcuts/ShortcutChord.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <array>
#include <string_view>
#include <vector>

namespace vistrel {

// What the desktop's own setting says of one of its chords.
enum class SystemShortcutState { enabled, disabled, unknown };

template <>
struct RawValues<SystemShortcutState> {
    static constexpr std::array<std::string_view, 3> names = {"enabled", "disabled", "unknown"};
};

struct SystemShortcutEntry {
    ShortcutChord chord;
    bool enabled = false;
    bool operator==(const SystemShortcutEntry&) const = default;
};

// One reading of the desktop's screenshot bindings, in the order read; a chord may appear
// more than once.
struct SystemShortcutSnapshot {
    std::vector<SystemShortcutEntry> entries;
    bool readSucceeded = false;

    // Unknown when the reading failed or lists the chord nowhere; enabled when any entry for it
    // is enabled.
    SystemShortcutState state(const ShortcutChord& chord) const;

    bool operator==(const SystemShortcutSnapshot&) const = default;
};

} // namespace vistrel
