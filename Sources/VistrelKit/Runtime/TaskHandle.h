#pragma once

// A started task: every task runs in a TaskScope (TaskScope.h), which an actor or a window
// owns; `spawnDetached` is the rare task that belongs to the process. The handle cancels the
// task or waits for it; dropping it leaves the task running.
//
//     m_capture = m_tasks.spawn(captureRegion(region));  // optional<TaskHandle<Shot>>
//     ...
//     m_capture->cancel();              // its checks and waits now end it with CancellationError
//     co_await m_capture->value();      // its value, or its exception rethrown

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/Outcome.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/Task.h"

#include <cassert>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <type_traits>
#include <vector>

namespace vistrel {

namespace detail {

// The tasks of one scope: their shared cancellation and how many still run. Every scope is
// known to the runtime's shutdown, which cancels them all and waits for their tasks.
class ScopeState {
public:
    static std::shared_ptr<ScopeState> make();
    ScopeState() = default;
    ScopeState(const ScopeState&) = delete;
    ScopeState& operator=(const ScopeState&) = delete;

    std::stop_token cancellation() const { return m_cancellation.get_token(); }
    void cancel() { m_cancellation.request_stop(); }

    void started();
    void ended();
    bool isIdle() const;
    // Ends once no task of the scope runs, at once if none does; the waiter may cancel it.
    static Task<void> joined(std::shared_ptr<ScopeState> scope);

    // The runtime's shutdown: cancels every scope, and tells whether all their tasks ended.
    static void cancelAll();
    static bool allIdle();

private:
    mutable std::mutex m_mutex;
    std::stop_source m_cancellation;
    std::size_t m_running = 0;
    std::vector<ParkedContinuation<>> m_joiners;
};

// The scope of the tasks that belong to the process rather than to an owner.
const std::shared_ptr<ScopeState>& detachedScope();

// What a spawned task and its handles share.
template <class T>
class SpawnedTask {
public:
    explicit SpawnedTask(const std::stop_token& scope)
        : m_cancellation(&scope) {}

    std::stop_token cancellation() const { return m_cancellation.token(); }
    void cancel() { m_cancellation.cancel(); }
    bool isCancelled() const { return m_cancellation.token().stop_requested(); }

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

    // A copy of the value for every taker, or a move-only value for the first one.
    T take() {
        const std::lock_guard lock(m_mutex);
        assert(m_outcome.isSet());
        if constexpr (std::is_void_v<T> || std::is_copy_constructible_v<T>) {
            Outcome<T> copy = m_outcome;
            return copy.take();
        } else {
            if (std::exchange(m_isTaken, true))
                throw std::logic_error("the task's value has been taken already");
            return m_outcome.take();
        }
    }

private:
    mutable std::mutex m_mutex;
    ChildCancellation m_cancellation;
    Outcome<T> m_outcome;
    std::vector<std::function<void()>> m_observers;
    bool m_isTaken = false;
};

// The parent of a started task: runs it with a given cancellation, reports how it ended and
// frees itself at the end, so the task lives exactly as long as it runs.
struct Detached {
    struct promise_type {
        template <class... Rest>
        explicit promise_type(const std::stop_token& cancellation, Rest&...)
            : m_cancellation(cancellation) {}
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

// Runs `task` under `cancellation` and calls `ended` with its outcome, on the thread it ends on.
template <class T, class Ended>
Detached runChild([[maybe_unused]] std::stop_token cancellation, Task<T> task, Ended ended) {
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.setValue();
        } else {
            outcome.setValue(co_await std::move(task));
        }
    } catch (...) {
        outcome.setException(std::current_exception());
    }
    ended(std::move(outcome));
}

} // namespace detail

template <class T = void>
class TaskHandle {
public:
    // Cancels the task and, through it, every child it awaits. Thread-safe.
    void cancel() const { m_spawned->cancel(); }
    bool isCancelled() const { return m_spawned->isCancelled(); }
    bool isFinished() const { return m_spawned->isFinished(); }

    // Waits for the task and gives its value or rethrows its exception. The waiter's own
    // cancellation ends the wait with CancellationError and leaves the task running. The wait
    // shares the task, so this handle may be dropped before the wait starts. A copyable value
    // goes to every waiter; a move-only one to the first, and later takers get a logic_error.
    Task<T> value() const { return valueOf(m_spawned, true); }

    // Like value(), but the wait lasts until the task has ended whatever becomes of the
    // waiter: for a waiter that cancels the task and must not go on before it has ended.
    Task<T> valueOnceEnded() const { return valueOf(m_spawned, false); }

    // The finished task's value, or its exception rethrown; taken like value().
    T result() const { return m_spawned->take(); }

private:
    explicit TaskHandle(std::shared_ptr<detail::SpawnedTask<T>> spawned)
        : m_spawned(std::move(spawned)) {}

    static Task<T> valueOf(std::shared_ptr<detail::SpawnedTask<T>> spawned, bool isCancellable) {
        const ParkedContinuation<> finished;
        spawned->whenFinished([finished] { finished.resume(); });
        if (isCancellable)
            co_await finished.untilResumedOrCancelled();
        else
            co_await finished;
        co_return spawned->take();
    }

    template <class U>
    friend TaskHandle<U> spawnIn(const std::shared_ptr<detail::ScopeState>& scope,
                                 const Executor& executor, Task<U> task);

    std::shared_ptr<detail::SpawnedTask<T>> m_spawned;
};

// Starts `task` on `executor` as one of `scope`'s tasks, with a cancellation of its own that
// also follows the scope's. Use TaskScope::spawn or spawnDetached.
template <class T>
TaskHandle<T> spawnIn(const std::shared_ptr<detail::ScopeState>& scope, const Executor& executor,
                      Task<T> task) {
    auto spawned = std::make_shared<detail::SpawnedTask<T>>(scope->cancellation());
    scope->started();
    auto ended = [spawned, scope](detail::Outcome<T> outcome) {
        spawned->finish(std::move(outcome));
        scope->ended();
    };
    const detail::Detached parent =
        detail::runChild(spawned->cancellation(), std::move(task), ended);
    if (!executor.core()->submit([coroutine = parent.coroutine] { coroutine.resume(); })) {
        // Refused after shutdown: the task never starts and ends cancelled.
        parent.coroutine.destroy();
        detail::Outcome<T> cancelled;
        cancelled.setException(std::make_exception_ptr(CancellationError()));
        ended(std::move(cancelled));
    }
    return TaskHandle<T>(std::move(spawned));
}

// Starts `task` on `executor` as a task of the process, owned by no scope: the rare case of
// work that must finish whoever started it. The runtime's shutdown still cancels it.
template <class T>
TaskHandle<T> spawnDetached(const Executor& executor, Task<T> task) {
    return spawnIn(detail::detachedScope(), executor, std::move(task));
}

} // namespace vistrel
