#pragma once

#include "VistrelKit/Shortcuts/ShortcutBinding.h"
#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"

#include <cstdint>

namespace vistrel {

// One registered binding as the settings show it.
struct ShortcutBindingStatus {
    ShortcutBinding binding;
    bool registered = false;
    std::uint64_t receivedCount = 0;
    SystemShortcutState systemState = SystemShortcutState::unknown;
    bool operator==(const ShortcutBindingStatus&) const = default;
};

} // namespace vistrel
