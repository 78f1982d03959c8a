#include "VistrelKit/Runtime/SleeperQueue.h"

#include <QScopeGuard>

#include <vector>

namespace vistrel::detail {

SleeperQueue::SleeperQueue(std::function<Nanoseconds()> now, std::function<void()> added)
    : m_now(std::move(now))
    , m_added(std::move(added)) {
}

Task<void> SleeperQueue::sleepUntil(Nanoseconds deadline) {
    checkCancellation();
    const ParkedContinuation<> sleeper;
    {
        const std::lock_guard lock(m_mutex);
        m_sleepers.emplace(deadline, sleeper);
    }
    // A cancelled or early sleeper leaves at once instead of waiting for its deadline.
    const auto leave = qScopeGuard([&] { remove(sleeper); });
    // Read only once queued: a clock that moves meanwhile either wakes the sleeper or is seen
    // here, so no wake-up is missed between the check and the queueing.
    if (deadline <= m_now())
        co_return;
    if (m_added)
        m_added();
    co_await sleeper.untilResumedOrCancelled();
}

void SleeperQueue::wakeExpired() {
    std::vector<ParkedContinuation<>> expired;
    {
        const std::lock_guard lock(m_mutex);
        const auto end = m_sleepers.upper_bound(m_now());
        for (auto it = m_sleepers.begin(); it != end; ++it)
            expired.push_back(it->second);
        m_sleepers.erase(m_sleepers.begin(), end);
    }
    for (const auto& sleeper : expired)
        sleeper.resume();
}

std::optional<Nanoseconds> SleeperQueue::earliestDeadline() const {
    const std::lock_guard lock(m_mutex);
    if (m_sleepers.empty())
        return std::nullopt;
    return m_sleepers.begin()->first;
}

std::size_t SleeperQueue::size() const {
    const std::lock_guard lock(m_mutex);
    return m_sleepers.size();
}

void SleeperQueue::remove(const ParkedContinuation<>& sleeper) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_sleepers, [&](const auto& entry) { return entry.second == sleeper; });
}

} // namespace vistrel::detail
