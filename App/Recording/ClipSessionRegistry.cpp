#include "App/Recording/ClipSessionRegistry.h"

#include "App/Recording/ClipRecordingSession.h"

namespace vistrel {

ClipSessionRegistry& ClipSessionRegistry::shared() {
    static ClipSessionRegistry registry;
    return registry;
}

void ClipSessionRegistry::registerUnresolved(std::shared_ptr<ClipRecordingSession> session) {
    if (!m_unresolved)
        m_unresolved = std::move(session);
}

void ClipSessionRegistry::clearUnresolved(const ClipRecordingSession* session) {
    if (m_unresolved.get() == session)
        m_unresolved.reset();
}

} // namespace vistrel
