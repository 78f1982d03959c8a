#pragma once

#include "VistrelKit/Runtime/Task.h"

#include <functional>
#include <memory>

namespace vistrel {

// A scheduled action that has not run yet; cancelling it keeps it from running.
class ClipLifecycleTimer {
public:
    explicit ClipLifecycleTimer(std::function<void()> cancellation)
        : m_cancellation(std::move(cancellation)) {}

    void cancel() {
        if (auto cancellation = std::exchange(m_cancellation, nullptr))
            cancellation();
    }

private:
    std::function<void()> m_cancellation;
};

// A recording session's time: seconds on a monotonic scale, timers and sleeps. Main thread.
class ClipLifecycleClock {
public:
    virtual ~ClipLifecycleClock() = default;

    virtual double now() const = 0;
    // Runs `action` on the main thread after `delay` seconds unless the timer is cancelled.
    virtual std::shared_ptr<ClipLifecycleTimer> schedule(double delay,
                                                         std::function<void()> action) = 0;
    // Ends with CancellationError when the sleeping task is cancelled.
    virtual Task<void> sleep(double seconds) = 0;
};

} // namespace vistrel
