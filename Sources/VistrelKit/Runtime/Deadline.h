#pragma once

// A task bounded in time on an injected clock. The task runs as a child with a cancellation
// of its own: the deadline cancels it, and so does the caller's cancellation.
//
//     const QImage image = co_await withTimeout(m_clock, 12s, acquisition(slot));
//     // throws TimeoutError when the acquisition was cut short by the deadline

#include "VistrelKit/Runtime/ChildGroup.h"
#include "VistrelKit/Runtime/Clock.h"

#include <exception>

namespace vistrel {

// Thrown by withDeadline when the deadline cancelled the task.
class TimeoutError : public std::exception {
public:
    const char* what() const noexcept override;
};

// The task's value or exception. When the deadline passes first the task is cancelled, and a
// task that ends by that cancellation ends the call with TimeoutError; one that still returns
// a value keeps it. A cancelled caller gets CancellationError. Returns only once the task and
// its timer have both ended.
template <class T>
Task<T> withDeadline(Clock& clock, Nanoseconds deadline, Task<T> task) {
    detail::ChildGroup group;
    detail::Outcome<T> outcome;
    bool isPastDeadline = false;
    group.start(std::move(task), [&](detail::Outcome<T> ended) {
        outcome = std::move(ended);
        group.cancel();
    });
    group.start(clock.sleepUntil(deadline), [&](detail::Outcome<void> slept) {
        if (slept.exception())
            return; // the task ended first, or the caller was cancelled
        isPastDeadline = true;
        group.cancel();
    });
    co_await group.ended();
    if (isPastDeadline && isCancellationError(outcome.exception()) && !isCancelled())
        throw TimeoutError();
    co_return outcome.take();
}

// withDeadline at `timeout` from now.
template <class T>
Task<T> withTimeout(Clock& clock, Nanoseconds timeout, Task<T> task) {
    return withDeadline(clock, clock.now() + timeout, std::move(task));
}

} // namespace vistrel
