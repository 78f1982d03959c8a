#pragma once

// Admission of heavy background work: at most a fixed number of jobs run at once, later ones
// wait first in, first out (or are refused when a bounded queue is full), and a waiter whose
// task is cancelled leaves the queue. Admission can be suspended as a whole.
//
//     const auto recognized = co_await AsyncWorkScheduler::shared().run(recognize(image));
//     if (!recognized) ...    // AsyncWorkFailure::capacity: the queue was full

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace vistrel {

enum class AsyncWorkFailure {
    capacity, // the waiting queue is full
};

class AsyncWorkScheduler {
public:
    AsyncWorkScheduler(int maximumConcurrentTasks, std::optional<int> maximumWaiting);
    AsyncWorkScheduler(const AsyncWorkScheduler&) = delete;
    AsyncWorkScheduler& operator=(const AsyncWorkScheduler&) = delete;

    // Text recognition's instance: 2 jobs at once, an unbounded queue, never suspended.
    static AsyncWorkScheduler& shared();

    // Runs `operation` while it holds a slot. A cancelled caller gets CancellationError, before
    // admission or right after it (the slot goes back); a full queue gives capacity. The slot
    // goes back exactly once, however the operation ends.
    template <class T>
    Task<Result<T, AsyncWorkFailure>> run(Task<T> operation);

    // While suspended nobody is admitted (arrivals queue although slots are free, releases
    // admit nobody) and admitted work goes on; ending it admits the oldest waiters.
    void setSuspended(bool suspended);

    int runningCount() const;
    std::size_t waitingCount() const;
    bool isSuspended() const;

private:
    enum class Phase { registering, waiting, admitted, cancelled, finished, rejected };

    // One acquisition, compared by identity.
    struct Request {
        Phase phase = Phase::registering;
        std::optional<ParkedContinuation<void>> continuation; // only while waiting
    };

    class Slot;

    Task<Result<void, AsyncWorkFailure>> acquire(std::shared_ptr<Request> request);
    void release(const std::shared_ptr<Request>& request);
    void cancelWaiting(const std::shared_ptr<Request>& request);
    // The first waiter, admitted under the lock when a slot is free and admission is on.
    std::optional<ParkedContinuation<void>> admitFirstWaiting();

    const int m_maximumConcurrentTasks;
    const std::optional<int> m_maximumWaiting;
    mutable std::mutex m_lock;
    int m_running = 0;
    std::deque<std::shared_ptr<Request>> m_waiting;
    bool m_suspended = false;
};

// Gives the slot of an admitted request back when the job leaves its scope, however it leaves.
class AsyncWorkScheduler::Slot {
public:
    Slot(AsyncWorkScheduler& scheduler, std::shared_ptr<Request> request)
        : m_scheduler(scheduler)
        , m_request(std::move(request)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { m_scheduler.release(m_request); }

private:
    AsyncWorkScheduler& m_scheduler;
    std::shared_ptr<Request> m_request;
};

template <class T>
Task<Result<T, AsyncWorkFailure>> AsyncWorkScheduler::run(Task<T> operation) {
    checkCancellation();
    auto request = std::make_shared<Request>();
    if (const auto admitted = co_await acquire(request); !admitted)
        co_return failure(admitted.error());
    const Slot slot(*this, request);
    checkCancellation();
    if constexpr (std::is_void_v<T>) {
        co_await std::move(operation);
        co_return Result<void, AsyncWorkFailure>();
    } else {
        co_return co_await std::move(operation);
    }
}

} // namespace vistrel
