#pragma once

#include "VistrelKit/Shortcuts/ShortcutBindingStatus.h"
#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace vistrel {

// The state of one desktop screenshot chord that we replace.
enum class ReplacementRowStatus {
    systemOwned, // the desktop's own binding is still on
    ready,       // the desktop's binding is off and ours is registered
    unknown,     // the desktop's state is unknown, or we did not ask for the chord
    conflict,    // the desktop's binding is off, we asked for the chord, the grab failed
};

template <>
struct RawValues<ReplacementRowStatus> {
    static constexpr std::array<std::string_view, 4> names = {"systemOwned", "ready", "unknown",
                                                              "conflict"};
};

// `registered` is absent when we did not request the chord.
ReplacementRowStatus deriveReplacementRowStatus(const ShortcutChord& chord,
                                                const SystemShortcutSnapshot& snapshot,
                                                std::optional<bool> registered);

// The readiness of the capture shortcut as a whole.
struct CaptureShortcutReadiness {
    enum class Kind { systemOwned, unknown, conflict, ready };
    Kind kind = Kind::unknown;
    // The first replaced chord the desktop still owns.
    std::optional<ShortcutChord> chord;

    // In replacement mode only the desktop chords among `requestedChords` are judged; a
    // replacement that requests none of them is judged by the alternative chord alone.
    static CaptureShortcutReadiness derive(bool replacement, const SystemShortcutSnapshot& snapshot,
                                           const std::vector<ShortcutBindingStatus>& statuses,
                                           const ShortcutChord& coexistChord,
                                           const std::set<ShortcutChord>& requestedChords);

    bool operator==(const CaptureShortcutReadiness&) const = default;
};

// What the set-up window shows and decides.
struct CaptureSetupState {
    static constexpr int schemaVersion = 2;
    static constexpr bool defaultLaunchAtLogin = true;

    bool permission = false;
    bool replacement = false;
    std::vector<ReplacementRowStatus> rows;
    bool coexistRegistered = false;

    bool keysDone() const;
    bool canStart() const;

    static bool shouldShow(int storedSchema, bool replacementEnabled);
    static bool loginChoice(std::optional<bool> stored, bool previousSetupCompleted,
                            bool previouslyDisabled);

    bool operator==(const CaptureSetupState&) const = default;
};

} // namespace vistrel
