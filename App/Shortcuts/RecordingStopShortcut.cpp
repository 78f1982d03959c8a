#include "App/Shortcuts/RecordingStopShortcut.h"

#include <limits>

namespace vistrel {

RecordingStopShortcut::RecordingStopShortcut(std::unique_ptr<RecordingStopRegistry> registry,
                                             std::function<void()> action)
    : m_registry(std::move(registry))
    , m_action(std::move(action))
    , m_self(std::make_shared<RecordingStopShortcut*>(this)) {
    m_registry->received = [weak = std::weak_ptr(m_self)](std::uint32_t signature,
                                                          std::uint32_t id) {
        if (const auto self = weak.lock())
            (*self)->pressed(signature, id);
    };
}

RecordingStopShortcut::~RecordingStopShortcut() {
    m_registry->received = nullptr;
    m_registry->unregister();
}

bool RecordingStopShortcut::start() {
    if (m_registered)
        return true;
    if (m_cleanupPending && !stop())
        return false;
    if (m_nextID == std::numeric_limits<std::uint32_t>::max()) {
        m_lastError = -50;
        return false;
    }
    const std::uint32_t id = m_nextID++;
    const std::int32_t status = m_registry->registerChord(keyCode, modifiers, signature, id);
    if (status != 0) {
        m_lastError = status;
        m_cleanupPending = m_registry->needsCleanup();
        return false;
    }
    m_activeID = id;
    m_registered = true;
    m_lastError.reset();
    m_receivedCount = 0;
    return true;
}

bool RecordingStopShortcut::stop() {
    if (!m_registered && !m_cleanupPending)
        return true;
    // Routing ends first: a press after a failed release is never counted.
    m_activeID.reset();
    m_registered = false;
    const std::int32_t status = m_registry->unregister();
    m_cleanupPending = status != 0;
    m_lastError = status != 0 ? std::optional<std::int32_t>(status) : std::nullopt;
    return status == 0;
}

void RecordingStopShortcut::pressed(std::uint32_t pressSignature, std::uint32_t id) {
    if (!m_registered || pressSignature != signature || m_activeID != id)
        return;
    ++m_receivedCount;
    m_action();
}

} // namespace vistrel
