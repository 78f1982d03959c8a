#pragma once

#include "App/Recording/ClipLifecycleClock.h"

#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/TaskScope.h"

namespace vistrel {

// The session clock over a runtime clock: by default the one that counts time suspended, so a
// countdown that slept through a suspend sees the gap and stops.
class ClipSystemClock final : public ClipLifecycleClock {
public:
    explicit ClipSystemClock(Clock& clock);
    ClipSystemClock();

    double now() const override;
    std::shared_ptr<ClipLifecycleTimer> schedule(double delay,
                                                 std::function<void()> action) override;
    Task<void> sleep(double seconds) override;

private:
    Clock& m_clock;
    Nanoseconds m_epoch;
    TaskScope m_timers;
};

} // namespace vistrel
