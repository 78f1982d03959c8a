#include "VistrelKit/Shortcuts/CaptureSetupState.h"

#include <algorithm>

namespace vistrel {

namespace {

bool isRegistered(const std::vector<ShortcutBindingStatus>& statuses, const ShortcutChord& chord) {
    return std::any_of(statuses.begin(), statuses.end(), [&](const ShortcutBindingStatus& s) {
        return s.binding.chord == chord && s.registered;
    });
}

bool isListed(const SystemShortcutSnapshot& snapshot, const ShortcutChord& chord) {
    return std::any_of(snapshot.entries.begin(), snapshot.entries.end(),
                       [&](const SystemShortcutEntry& entry) { return entry.chord == chord; });
}

} // namespace

ReplacementRowStatus deriveReplacementRowStatus(const ShortcutChord& chord,
                                                const SystemShortcutSnapshot& snapshot,
                                                std::optional<bool> registered) {
    switch (snapshot.state(chord)) {
    case SystemShortcutState::enabled:
        return ReplacementRowStatus::systemOwned;
    case SystemShortcutState::unknown:
        return ReplacementRowStatus::unknown;
    case SystemShortcutState::disabled:
        break;
    }
    if (!registered)
        return ReplacementRowStatus::unknown;
    return *registered ? ReplacementRowStatus::ready : ReplacementRowStatus::conflict;
}

CaptureShortcutReadiness
CaptureShortcutReadiness::derive(bool replacement, const SystemShortcutSnapshot& snapshot,
                                 const std::vector<ShortcutBindingStatus>& statuses,
                                 const ShortcutChord& coexistChord,
                                 const std::set<ShortcutChord>& requestedChords) {
    std::vector<ShortcutChord> judged;
    for (const ShortcutChord& chord : ShortcutChord::mainScreenshotChords()) {
        if (requestedChords.contains(chord))
            judged.push_back(chord);
    }
    if (!replacement || judged.empty())
        return {isRegistered(statuses, coexistChord) ? Kind::ready : Kind::conflict, {}};
    if (!snapshot.readSucceeded)
        return {Kind::unknown, {}};
    // The region chord is the one users press most, so it is named first when several are owned.
    for (const ShortcutChord& chord : {ShortcutChord::systemRegion, ShortcutChord::systemDisplay,
                                       ShortcutChord::systemPalette}) {
        if (std::find(judged.begin(), judged.end(), chord) != judged.end() &&
            snapshot.state(chord) == SystemShortcutState::enabled)
            return {Kind::systemOwned, chord};
    }
    for (const ShortcutChord& chord : judged) {
        if (!isListed(snapshot, chord))
            return {Kind::unknown, {}};
    }
    for (const ShortcutChord& chord : judged) {
        if (!isRegistered(statuses, chord))
            return {Kind::conflict, {}};
    }
    return {Kind::ready, {}};
}

bool CaptureSetupState::keysDone() const {
    if (!replacement)
        return coexistRegistered;
    return std::find(rows.begin(), rows.end(), ReplacementRowStatus::ready) != rows.end();
}

bool CaptureSetupState::canStart() const {
    if (permission && replacement)
        return std::find(rows.begin(), rows.end(), ReplacementRowStatus::ready) != rows.end();
    return permission && coexistRegistered;
}

bool CaptureSetupState::shouldShow(int storedSchema, bool replacementEnabled) {
    return storedSchema < schemaVersion && !replacementEnabled;
}

bool CaptureSetupState::loginChoice(std::optional<bool> stored, bool previousSetupCompleted,
                                    bool previouslyDisabled) {
    if (stored)
        return *stored;
    return !(previousSetupCompleted && previouslyDisabled);
}

} // namespace vistrel
