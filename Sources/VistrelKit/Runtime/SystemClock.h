#pragma once

// The real clocks. Their sleeps are timers of the kernel clock itself, watched by one timer
// thread, so a sleep ends on time however busy the main thread is, and a sleep on the
// ContinuousClock also ends on time across a suspend. A sleeper wakes on its own executor.

#include "VistrelKit/Runtime/Clock.h"

#include <time.h>

namespace vistrel {

class SystemClock : public Clock {
public:
    Nanoseconds now() const override;
    Task<void> sleepUntil(Nanoseconds deadline) override;

protected:
    explicit SystemClock(clockid_t clock);

private:
    clockid_t m_clock;
};

// Time since boot, without the time suspended (CLOCK_MONOTONIC).
class MonotonicClock final : public SystemClock {
public:
    MonotonicClock();
    // The production default of whatever takes a clock.
    static MonotonicClock& shared();
};

// Time since boot, counting the time suspended (CLOCK_BOOTTIME).
class ContinuousClock final : public SystemClock {
public:
    ContinuousClock();
    // The production default of whatever takes a clock.
    static ContinuousClock& shared();
};

namespace detail {
// Joins the timer thread (runtime shutdown); the next sleep starts it again.
void endTimerThread();
} // namespace detail

} // namespace vistrel
