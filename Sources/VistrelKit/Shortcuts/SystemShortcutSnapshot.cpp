#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"

namespace vistrel {

SystemShortcutState SystemShortcutSnapshot::state(const ShortcutChord& chord) const {
    if (!readSucceeded)
        return SystemShortcutState::unknown;
    bool listed = false;
    for (const SystemShortcutEntry& entry : entries) {
        if (entry.chord != chord)
            continue;
        if (entry.enabled)
            return SystemShortcutState::enabled;
        listed = true;
    }
    return listed ? SystemShortcutState::disabled : SystemShortcutState::unknown;
}

} // namespace vistrel
