#pragma once

// The sleeping tasks of one clock, by deadline; the clock wakes those whose deadline has come.
// Thread-safe. Runtime internal.

#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace vistrel::detail {

class SleeperQueue {
public:
    // `now` reads the clock; `added` runs after each new sleeper, outside the queue's lock.
    explicit SleeperQueue(std::function<Nanoseconds()> now, std::function<void()> added = {});

    Task<void> sleepUntil(Nanoseconds deadline);

    // Wakes the sleepers whose deadline has come, earliest first.
    void wakeExpired();

    std::optional<Nanoseconds> earliestDeadline() const;
    std::size_t size() const;

private:
    void remove(const ParkedContinuation<>& sleeper);

    std::function<Nanoseconds()> m_now;
    std::function<void()> m_added;
    mutable std::mutex m_mutex;
    std::multimap<Nanoseconds, ParkedContinuation<>> m_sleepers;
};

} // namespace vistrel::detail
