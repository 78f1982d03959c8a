#include "App/Shot/ShotServices.h"

namespace vistrel {

std::optional<ReferencePinState> InMemoryPinPreferences::state(const QUuid& id) const {
    const auto found = m_states.constFind(id);
    return found == m_states.constEnd() ? std::nullopt : std::optional(*found);
}

bool InMemoryPinPreferences::save(const ReferencePinState& state, const QUuid& id) {
    if (!state.validated()) {
        return false;
    }
    m_states.insert(id, state);
    return true;
}

} // namespace vistrel
