#include "VistrelKit/Runtime/ManualClock.h"

namespace vistrel {

ManualClock::ManualClock(Nanoseconds start)
    : m_now(start.count())
    , m_sleepers([this] { return now(); }) {
}

Nanoseconds ManualClock::now() const {
    return Nanoseconds(m_now.load());
}

Task<void> ManualClock::sleepUntil(Nanoseconds deadline) {
    return m_sleepers.sleepUntil(deadline);
}

void ManualClock::advance(Nanoseconds duration) {
    m_now.fetch_add(duration.count());
    m_sleepers.wakeExpired();
}

std::size_t ManualClock::sleeperCount() const {
    return m_sleepers.size();
}

} // namespace vistrel
