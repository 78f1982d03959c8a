#pragma once

// Starting a task: `spawn` runs it on an executor, detached from the caller, and returns a
// handle to cancel it or wait for it. Dropping the handle leaves the task running.
//
//     m_capture = spawn(MainExecutor::shared(), captureRegion(region));  // optional<TaskHandle>
//     ...
//     m_capture->cancel();              // its checks and waits now end it with CancellationError
//     co_await m_capture->value();      // its value, or its exception rethrown

#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/Outcome.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/Task.h"

#include <cassert>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace vistrel {

namespace detail {

// What a spawned task and its handles share.
template <class T>
class SpawnedTask {
public:
    std::stop_token cancellation() const { return m_cancellation.get_token(); }
    void cancel() { m_cancellation.request_stop(); }
    bool isCancelled() const { return m_cancellation.stop_requested(); }

    bool isFinished() const {
        const std::lock_guard lock(m_mutex);
        return m_outcome.isSet();
    }

    void finish(Outcome<T> outcome) {
        std::vector<std::function<void()>> observers;
        {
            const std::lock_guard lock(m_mutex);
            m_outcome = std::move(outcome);
            observers.swap(m_observers);
        }
        for (const auto& observer : observers)
            observer();
    }

    // Calls `observer` once the task has finished, at once if it has.
    void whenFinished(std::function<void()> observer) {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_outcome.isSet()) {
                m_observers.push_back(std::move(observer));
                return;
            }
        }
        observer();
    }

    T result() const {
        const std::lock_guard lock(m_mutex);
        assert(m_outcome.isSet());
        Outcome<T> copy = m_outcome;
        return copy.take();
    }

private:
    mutable std::mutex m_mutex;
    std::stop_source m_cancellation;
    Outcome<T> m_outcome;
    std::vector<std::function<void()>> m_observers;
};

// The parent of a spawned task: owns it, gives it the handle's cancellation and frees itself at
// the end, so the task lives exactly as long as it runs.
struct Detached {
    struct promise_type {
        template <class State, class... Rest>
        explicit promise_type(const std::shared_ptr<State>& spawned, Rest&...)
            : m_cancellation(spawned->cancellation()) {}
        Detached get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept { std::terminate(); }
        const std::stop_token& cancellation() const { return m_cancellation; }

        std::stop_token m_cancellation;
    };

    std::coroutine_handle<promise_type> coroutine;
};

template <class T>
Detached runDetached(std::shared_ptr<SpawnedTask<T>> spawned, Task<T> task) {
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome.setValue();
        } else {
            outcome.setValue(co_await task);
        }
    } catch (...) {
        outcome.setException(std::current_exception());
    }
    spawned->finish(std::move(outcome));
}

} // namespace detail

template <class T = void>
class TaskHandle {
public:
    // Cancels the task and, through it, every child it awaits. Thread-safe.
    void cancel() const { m_spawned->cancel(); }
    bool isCancelled() const { return m_spawned->isCancelled(); }
    bool isFinished() const { return m_spawned->isFinished(); }

    // Waits for the task, without passing the waiter's cancellation on to it. The wait shares
    // the task, so this handle may be dropped before the wait starts.
    Task<T> value() const { return valueOf(m_spawned); }

    // The finished task's value, or its exception rethrown.
    T result() const { return m_spawned->result(); }

private:
    explicit TaskHandle(std::shared_ptr<detail::SpawnedTask<T>> spawned)
        : m_spawned(std::move(spawned)) {}

    static Task<T> valueOf(std::shared_ptr<detail::SpawnedTask<T>> spawned) {
        const ParkedContinuation<> finished;
        spawned->whenFinished([finished] { finished.resume(); });
        co_await finished;
        co_return spawned->result();
    }

    template <class U>
    friend TaskHandle<U> spawn(Executor& executor, Task<U> task);

    std::shared_ptr<detail::SpawnedTask<T>> m_spawned;
};

// Starts `task` on `executor` with a cancellation of its own.
template <class T>
TaskHandle<T> spawn(Executor& executor, Task<T> task) {
    auto spawned = std::make_shared<detail::SpawnedTask<T>>();
    const detail::Detached parent = detail::runDetached(spawned, std::move(task));
    executor.post([coroutine = parent.coroutine] { coroutine.resume(); });
    return TaskHandle<T>(std::move(spawned));
}

} // namespace vistrel
