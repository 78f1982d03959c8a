#include "App/Probes/QuitClipboardGate.h"

#include "VistrelKit/Runtime/MainExecutor.h"

#include <utility>

namespace vistrel {

Task<void> QuitClipboardGate::block() {
    assertOnMainThread();
    const ParkedContinuation<> held;
    m_held = held;
    co_await held.untilResumedOrCancelled();
}

void QuitClipboardGate::release() {
    assertOnMainThread();
    if (const std::optional<ParkedContinuation<>> held = std::exchange(m_held, std::nullopt))
        held->resume();
}

} // namespace vistrel
