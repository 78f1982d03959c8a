#include "VistrelKit/Runtime/AsyncWorkScheduler.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace vistrel {

AsyncWorkScheduler::AsyncWorkScheduler(int maximumConcurrentTasks,
                                       std::optional<int> maximumWaiting)
    : m_maximumConcurrentTasks(maximumConcurrentTasks)
    , m_maximumWaiting(maximumWaiting) {
}

AsyncWorkScheduler& AsyncWorkScheduler::shared() {
    static AsyncWorkScheduler scheduler(2, std::nullopt);
    return scheduler;
}

// The lock is held only for the few reads and writes of each step; whoever is resumed is
// resumed after unlocking.
Task<Result<void, AsyncWorkFailure>> AsyncWorkScheduler::acquire(std::shared_ptr<Request> request) {
    // Runs at once when the task is already cancelled, and marks the request cancelled.
    const CancellationHandler onCancel([this, request] { cancelWaiting(request); });
    ParkedContinuation<void> admission;
    {
        const std::lock_guard lock(m_lock);
        if (request->phase == Phase::cancelled)
            throw CancellationError();
        if (!m_suspended && m_running < m_maximumConcurrentTasks && m_waiting.empty()) {
            request->phase = Phase::admitted;
            ++m_running;
            co_return Result<void, AsyncWorkFailure>();
        }
        if (m_maximumWaiting && m_waiting.size() >= std::size_t(*m_maximumWaiting)) {
            request->phase = Phase::rejected;
            co_return failure(AsyncWorkFailure::capacity);
        }
        request->phase = Phase::waiting;
        request->continuation = admission;
        m_waiting.push_back(request);
    }
    // Resumed normally by a release or a resumption, or throwing by cancelWaiting; a resume
    // that comes before the wait begins is kept.
    co_await admission;
    co_return Result<void, AsyncWorkFailure>();
}

void AsyncWorkScheduler::release(const std::shared_ptr<Request>& request) {
    std::optional<ParkedContinuation<void>> next;
    {
        const std::lock_guard lock(m_lock);
        assert(request->phase == Phase::admitted && "only an admitted request is released");
        request->phase = Phase::finished;
        --m_running;
        next = admitFirstWaiting();
    }
    if (next)
        next->resume();
}

void AsyncWorkScheduler::cancelWaiting(const std::shared_ptr<Request>& request) {
    std::optional<ParkedContinuation<void>> cancelled;
    {
        const std::lock_guard lock(m_lock);
        if (request->phase == Phase::registering) {
            request->phase = Phase::cancelled;
        } else if (request->phase == Phase::waiting) {
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), request));
            request->phase = Phase::cancelled;
            cancelled = std::exchange(request->continuation, std::nullopt);
        }
    }
    if (cancelled)
        cancelled->resumeThrowing(std::make_exception_ptr(CancellationError()));
}

void AsyncWorkScheduler::setSuspended(bool suspended) {
    std::vector<ParkedContinuation<void>> admitted;
    {
        const std::lock_guard lock(m_lock);
        m_suspended = suspended;
        while (auto next = admitFirstWaiting())
            admitted.push_back(std::move(*next));
    }
    for (const ParkedContinuation<void>& continuation : admitted)
        continuation.resume();
}

std::optional<ParkedContinuation<void>> AsyncWorkScheduler::admitFirstWaiting() {
    if (m_suspended || m_running >= m_maximumConcurrentTasks || m_waiting.empty())
        return std::nullopt;
    const std::shared_ptr<Request> first = m_waiting.front();
    m_waiting.pop_front();
    first->phase = Phase::admitted;
    ++m_running;
    return std::exchange(first->continuation, std::nullopt);
}

int AsyncWorkScheduler::runningCount() const {
    const std::lock_guard lock(m_lock);
    return m_running;
}

std::size_t AsyncWorkScheduler::waitingCount() const {
    const std::lock_guard lock(m_lock);
    return m_waiting.size();
}

bool AsyncWorkScheduler::isSuspended() const {
    const std::lock_guard lock(m_lock);
    return m_suspended;
}

} // namespace vistrel
