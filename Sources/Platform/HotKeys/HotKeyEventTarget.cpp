#include "Platform/HotKeys/HotKeyEventTarget.h"

#include <vector>

namespace vistrel {

HotKeyEventTarget::Installation::~Installation() {
    m_target->m_handlers.erase(m_key);
}

HotKeyEventTarget& HotKeyEventTarget::application() {
    static HotKeyEventTarget target;
    return target;
}

HotKeyEventTarget::Installation HotKeyEventTarget::install(Handler handler) {
    const int key = m_nextKey++;
    m_handlers.emplace(key, std::move(handler));
    return Installation(*this, key);
}

std::int32_t HotKeyEventTarget::send(const Event& event) {
    // A handler may install or remove handlers while it runs: only those still installed when
    // their turn comes see the event.
    std::vector<int> keys;
    for (const auto& [key, handler] : m_handlers)
        keys.push_back(key);
    for (const int key : keys) {
        const auto found = m_handlers.find(key);
        if (found == m_handlers.end())
            continue;
        const Handler handler = found->second;
        if (const std::int32_t status = handler(event); status != eventNotHandled)
            return status;
    }
    return eventNotHandled;
}

} // namespace vistrel
