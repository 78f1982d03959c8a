#include "VistrelKit/Shortcuts/StatusMenuAttention.h"

namespace vistrel {

std::optional<StatusMenuAttention> StatusMenuAttention::derive(bool permission,
                                                               bool shortcutNeedsAttention) {
    if (!permission)
        return StatusMenuAttention{Kind::permission};
    if (shortcutNeedsAttention)
        return StatusMenuAttention{Kind::shortcut};
    return std::nullopt;
}

} // namespace vistrel
