#include "VistrelKit/Runtime/SystemClock.h"

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/SleeperQueue.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace vistrel {

namespace {

Nanoseconds timeOf(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return std::chrono::seconds(time.tv_sec) + Nanoseconds(time.tv_nsec);
}

// The sleepers of one kernel clock: a timerfd armed at the earliest deadline, read by the
// main event loop. Process-wide, so clocks may be made and dropped on any thread.
class DeadlineTimer {
public:
    static DeadlineTimer& of(clockid_t clock) {
        static DeadlineTimer monotonic(CLOCK_MONOTONIC);
        static DeadlineTimer boot(CLOCK_BOOTTIME);
        return clock == CLOCK_BOOTTIME ? boot : monotonic;
    }

    Task<void> sleepUntil(Nanoseconds deadline) { return m_sleepers.sleepUntil(deadline); }

private:
    explicit DeadlineTimer(clockid_t clock)
        : m_fd(timerfd_create(clock, TFD_NONBLOCK | TFD_CLOEXEC))
        , m_sleepers([clock] { return timeOf(clock); },
                     [this] { MainExecutor::shared().post([this] { arm(); }); }) {
        if (m_fd < 0)
            throw std::runtime_error("timerfd_create failed");
        MainExecutor::shared().post([this] { watch(); });
    }
    ~DeadlineTimer() { close(m_fd); }

    // Main thread only, like arm() and expire().
    void watch() {
        auto* notifier =
            new QSocketNotifier(m_fd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { expire(); });
    }

    void arm() {
        itimerspec setting{};
        if (const auto deadline = m_sleepers.earliestDeadline()) {
            // A zero time would disarm the timer instead of firing it.
            const auto nanoseconds = std::max<std::int64_t>(deadline->count(), 1);
            setting.it_value.tv_sec = nanoseconds / 1'000'000'000;
            setting.it_value.tv_nsec = nanoseconds % 1'000'000'000;
        }
        timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &setting, nullptr);
    }

    void expire() {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto bytes = read(m_fd, &expirations, sizeof expirations);
        m_sleepers.wakeExpired();
        arm();
    }

    int m_fd;
    detail::SleeperQueue m_sleepers;
};

} // namespace

SystemClock::SystemClock(clockid_t clock)
    : m_clock(clock) {
}

Nanoseconds SystemClock::now() const {
    return timeOf(m_clock);
}

Task<void> SystemClock::sleepUntil(Nanoseconds deadline) {
    return DeadlineTimer::of(m_clock).sleepUntil(deadline);
}

MonotonicClock::MonotonicClock()
    : SystemClock(CLOCK_MONOTONIC) {
}

ContinuousClock::ContinuousClock()
    : SystemClock(CLOCK_BOOTTIME) {
}

} // namespace vistrel
