#pragma once

// Time as the code sees it, injected so that tests and probes drive it by hand: production
// passes a MonotonicClock (or a ContinuousClock where time asleep counts), tests a ManualClock.
//
//     co_await m_clock.sleep(5s);              // ends early with CancellationError if cancelled
//     const auto waited = m_clock.now() - start;

#include "VistrelKit/Runtime/Task.h"

#include <chrono>
#include <cstdint>

namespace vistrel {

using Nanoseconds = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;

    // The time since the clock's origin.
    virtual Nanoseconds now() const = 0;

    // Ends once now() has reached `deadline`, at once if it has. A cancelled task's sleep ends
    // at once with CancellationError, also when it was cancelled before sleeping.
    virtual Task<void> sleepUntil(Nanoseconds deadline) = 0;

    Task<void> sleep(Nanoseconds duration) { return sleepUntil(now() + duration); }
};

// The time since boot without the time suspended (CLOCK_MONOTONIC), for timing signposts.
std::uint64_t uptimeNanoseconds();

} // namespace vistrel
