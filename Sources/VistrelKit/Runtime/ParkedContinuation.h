#pragma once

// A task parked until someone resumes it by hand, from any thread: a fake that holds a call
// back, a test that steps a sequence, a callback turned into a wait. Copies share one park.
//
//     ParkedContinuation<QImage> grabbed;
//     fake.onGrab = [grabbed] { return grabbed; };
//     ...
//     grabbed.resume(image);                    // the parked task continues on its executor
//
// The task waits with `co_await parked` (only a resume ends it) or
// `co_await parked.untilResumedOrCancelled()`. A resume that comes first is kept.

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Outcome.h"
#include "VistrelKit/Runtime/Task.h"

#include <cassert>
#include <memory>
#include <mutex>

namespace vistrel {

template <class T = void>
class ParkedContinuation {
    struct State {
        std::mutex mutex;
        detail::Outcome<T> outcome;
        detail::Continuation waiter;
        bool isParked = false;
    };

public:
    ParkedContinuation() = default;

    struct Awaiter {
        using IsRuntimeAwaiter = detail::RuntimeAwaiterTag;
        std::shared_ptr<State> state;

        bool await_ready() const {
            const std::lock_guard lock(state->mutex);
            return state->outcome.isSet();
        }
        bool await_suspend(std::coroutine_handle<> coroutine) const {
            const std::lock_guard lock(state->mutex);
            assert(!state->isParked && "a continuation parks one task");
            if (state->outcome.isSet())
                return false;
            state->waiter = detail::Continuation(coroutine);
            state->isParked = true;
            return true;
        }
        T await_resume() const { return state->outcome.take(); }
    };

    // Continues the parked task with `value` (nothing for void); false when already resumed.
    template <class... Value>
    bool resume(Value&&... value) const {
        detail::Outcome<T> outcome;
        outcome.setValue(std::forward<Value>(value)...);
        return complete(std::move(outcome));
    }

    // Continues the parked task by throwing `error` in it; false when already resumed.
    bool resumeThrowing(std::exception_ptr error) const {
        detail::Outcome<T> outcome;
        outcome.setException(std::move(error));
        return complete(std::move(outcome));
    }

    // Whether a task waits here now.
    bool isParked() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->isParked && !m_state->outcome.isSet();
    }

    Awaiter operator co_await() const { return {m_state}; }

    // Also ends, with CancellationError, as soon as the waiting task is cancelled. The wait
    // shares the park, so this object may be gone before the wait starts.
    Task<T> untilResumedOrCancelled() const { return untilResumedOrCancelled(m_state); }

    bool operator==(const ParkedContinuation&) const = default;

private:
    explicit ParkedContinuation(std::shared_ptr<State> state)
        : m_state(std::move(state)) {}

    static Task<T> untilResumedOrCancelled(std::shared_ptr<State> state) {
        const ParkedContinuation parked(std::move(state));
        const CancellationHandler onCancel(
            [parked] { parked.resumeThrowing(std::make_exception_ptr(CancellationError())); });
        co_return co_await parked;
    }

    bool complete(detail::Outcome<T> outcome) const {
        detail::Continuation waiter;
        {
            const std::lock_guard lock(m_state->mutex);
            if (m_state->outcome.isSet())
                return false;
            m_state->outcome = std::move(outcome);
            if (!m_state->isParked)
                return true;
            waiter = m_state->waiter;
        }
        waiter.resume();
        return true;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vistrel
