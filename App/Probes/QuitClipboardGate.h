#pragma once

#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/Task.h"

#include <optional>

namespace vistrel {

// Where the quit clipboard probe holds the clipboard's PNG producer until the quit has begun.
// Main thread only.
class QuitClipboardGate {
public:
    // Waits until release(); the caller's task is held meanwhile.
    Task<void> block();
    // Lets the held caller go on; with nobody held it does nothing.
    void release();
    bool isHolding() const { return m_held.has_value(); }

private:
    std::optional<ParkedContinuation<>> m_held;
};

} // namespace vistrel
