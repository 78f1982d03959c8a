#include "VistrelKit/Runtime/SystemClock.h"

#include "VistrelKit/Runtime/SleeperQueue.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vistrel {

namespace {

Nanoseconds timeOf(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return std::chrono::seconds(time.tv_sec) + Nanoseconds(time.tv_nsec);
}

int checked(int fd, const char* call) {
    if (fd < 0)
        throw std::runtime_error(call);
    return fd;
}

// The sleepers of one kernel clock: a timerfd armed at the earliest deadline.
class DeadlineTimer {
public:
    explicit DeadlineTimer(clockid_t clock)
        : m_fd(checked(timerfd_create(clock, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd_create"))
        , m_sleepers([clock] { return timeOf(clock); }, [this] { arm(); }) {}
    ~DeadlineTimer() { close(m_fd); }
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

    int fd() const { return m_fd; }
    Task<void> sleepUntil(Nanoseconds deadline) { return m_sleepers.sleepUntil(deadline); }

    // On the timer thread once the timerfd is readable.
    void expire() {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto bytes = read(m_fd, &expirations, sizeof expirations);
        m_sleepers.wakeExpired();
        arm();
    }

private:
    // From any thread. Serialised, so that the last arming reads the latest earliest deadline.
    void arm() {
        const std::lock_guard lock(m_armMutex);
        itimerspec setting{};
        if (const auto deadline = m_sleepers.earliestDeadline()) {
            // A zero time would disarm the timer instead of firing it.
            const auto nanoseconds = std::max<std::int64_t>(deadline->count(), 1);
            setting.it_value.tv_sec = nanoseconds / 1'000'000'000;
            setting.it_value.tv_nsec = nanoseconds % 1'000'000'000;
        }
        timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &setting, nullptr);
    }

    const int m_fd;
    std::mutex m_armMutex;
    detail::SleeperQueue m_sleepers;
};

// One thread that waits on the timerfds of both kernel clocks and wakes their sleepers, each
// through the executor it slept on: no sleep depends on a busy thread of the application. It
// starts with the first sleep and again after `end()`; a deadline passed meanwhile leaves its
// timerfd readable, so no wake-up is lost.
class TimerThread {
public:
    static TimerThread& shared() {
        static TimerThread timers;
        return timers;
    }

    DeadlineTimer& of(clockid_t clock) {
        start();
        return clock == CLOCK_BOOTTIME ? m_boot : m_monotonic;
    }

    void end() {
        const std::lock_guard lock(m_threadMutex);
        if (!m_thread.joinable())
            return;
        std::uint64_t count = 1;
        [[maybe_unused]] auto bytes = write(m_stop, &count, sizeof count);
        m_thread.join();
        bytes = read(m_stop, &count, sizeof count);
    }

private:
    TimerThread()
        : m_epoll(checked(epoll_create1(EPOLL_CLOEXEC), "epoll_create1"))
        , m_stop(checked(eventfd(0, EFD_CLOEXEC), "eventfd")) {
        watch(m_monotonic.fd(), &m_monotonic);
        watch(m_boot.fd(), &m_boot);
        watch(m_stop, nullptr);
    }

    ~TimerThread() {
        end();
        close(m_stop);
        close(m_epoll);
    }

    void start() {
        const std::lock_guard lock(m_threadMutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }

    void watch(int fd, DeadlineTimer* timer) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = timer;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }

    void run() {
        for (;;) {
            epoll_event events[2];
            const int count = epoll_wait(m_epoll, events, 2, -1);
            for (int i = 0; i < count; ++i) {
                auto* timer = static_cast<DeadlineTimer*>(events[i].data.ptr);
                if (!timer)
                    return;
                timer->expire();
            }
        }
    }

    DeadlineTimer m_monotonic{CLOCK_MONOTONIC};
    DeadlineTimer m_boot{CLOCK_BOOTTIME};
    const int m_epoll;
    const int m_stop;
    std::mutex m_threadMutex;
    std::thread m_thread;
};

} // namespace

SystemClock::SystemClock(clockid_t clock)
    : m_clock(clock) {
}

Nanoseconds SystemClock::now() const {
    return timeOf(m_clock);
}

Task<void> SystemClock::sleepUntil(Nanoseconds deadline) {
    return TimerThread::shared().of(m_clock).sleepUntil(deadline);
}

void detail::endTimerThread() {
    TimerThread::shared().end();
}

MonotonicClock::MonotonicClock()
    : SystemClock(CLOCK_MONOTONIC) {
}

MonotonicClock& MonotonicClock::shared() {
    static MonotonicClock clock;
    return clock;
}

ContinuousClock::ContinuousClock()
    : SystemClock(CLOCK_BOOTTIME) {
}

ContinuousClock& ContinuousClock::shared() {
    static ContinuousClock clock;
    return clock;
}

} // namespace vistrel
