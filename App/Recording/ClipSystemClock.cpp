#include "App/Recording/ClipSystemClock.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <algorithm>
#include <chrono>

namespace vistrel {

namespace {

// Far beyond any stage time-out, and still within the nanosecond range.
constexpr double longestSleepSeconds = 1e9;

Nanoseconds sleepDuration(double seconds) {
    const double bounded = std::clamp(seconds, 0.0, longestSleepSeconds);
    return Nanoseconds(static_cast<std::int64_t>(bounded * 1e9));
}

Task<void> timerTask(Clock& clock, Nanoseconds delay, std::function<void()> action) {
    co_await clock.sleep(delay);
    if (!isCancelled())
        action();
}

} // namespace

ClipSystemClock::ClipSystemClock(Clock& clock)
    : m_clock(clock)
    , m_epoch(clock.now())
    , m_timers(MainExecutor::shared()) {
}

ClipSystemClock::ClipSystemClock()
    : ClipSystemClock(ContinuousClock::shared()) {
}

double ClipSystemClock::now() const {
    return std::chrono::duration<double>(m_clock.now() - m_epoch).count();
}

std::shared_ptr<ClipLifecycleTimer> ClipSystemClock::schedule(double delay,
                                                              std::function<void()> action) {
    const TaskHandle<void> timer =
        m_timers.spawn(timerTask(m_clock, sleepDuration(delay), std::move(action)));
    return std::make_shared<ClipLifecycleTimer>([timer] { timer.cancel(); });
}

Task<void> ClipSystemClock::sleep(double seconds) {
    co_await m_clock.sleep(sleepDuration(seconds));
}

} // namespace vistrel
