#pragma once

// Tasks run side by side as children of the caller, under a cancellation of their own that
// follows the caller's. Both calls return only once every child has ended.
//
//     const std::vector<QImage> grabs = co_await whenAll(std::move(grabsOfEachScreen));
//     const auto [index, shot] = co_await whenAny(std::move(sources));

#include "VistrelKit/Runtime/ChildGroup.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace vistrel {

namespace detail {

template <class T>
using AllValues = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;

// The exception to pass on: the first child's that is not a cancellation (it caused the
// others), else the first cancellation.
template <class T>
std::exception_ptr firstFailure(const std::vector<Outcome<T>>& outcomes) {
    std::exception_ptr cancellation;
    for (const auto& outcome : outcomes) {
        const std::exception_ptr error = outcome.exception();
        if (error && !isCancellationError(error))
            return error;
        if (error && !cancellation)
            cancellation = error;
    }
    return cancellation;
}

} // namespace detail

// Every task's value, in the tasks' order. The first exception cancels the other tasks and is
// rethrown once they have ended.
template <class T>
Task<detail::AllValues<T>> whenAll(std::vector<Task<T>> tasks) {
    detail::ChildGroup group;
    std::vector<detail::Outcome<T>> outcomes(tasks.size());
    for (std::size_t index = 0; index < tasks.size(); ++index) {
        group.start(std::move(tasks[index]), [&, index](detail::Outcome<T> ended) {
            if (ended.exception())
                group.cancel();
            outcomes[index] = std::move(ended);
        });
    }
    co_await group.ended();
    if (const std::exception_ptr failure = detail::firstFailure(outcomes))
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) {
        std::vector<T> values;
        values.reserve(outcomes.size());
        for (auto& outcome : outcomes)
            values.push_back(outcome.take());
        co_return values;
    }
}

// The first task to end: its index and value (only the index for void tasks), or its
// exception. The other tasks are cancelled, and the call returns once they have ended.
template <class T>
struct FirstOf {
    std::size_t index = 0;
    T value;
};

template <class T>
using FirstResult = std::conditional_t<std::is_void_v<T>, std::size_t, FirstOf<T>>;

template <class T>
Task<FirstResult<T>> whenAny(std::vector<Task<T>> tasks) {
    if (tasks.empty())
        throw std::invalid_argument("whenAny needs a task");
    detail::ChildGroup group;
    std::mutex mutex;
    std::optional<std::size_t> first;
    detail::Outcome<T> outcome;
    for (std::size_t index = 0; index < tasks.size(); ++index) {
        group.start(std::move(tasks[index]), [&, index](detail::Outcome<T> ended) {
            const std::lock_guard lock(mutex);
            if (first)
                return;
            first = index;
            outcome = std::move(ended);
            group.cancel();
        });
    }
    co_await group.ended();
    if constexpr (std::is_void_v<T>) {
        outcome.take();
        co_return *first;
    } else {
        co_return FirstOf<T>{*first, outcome.take()};
    }
}

} // namespace vistrel
