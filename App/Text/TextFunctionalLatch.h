#pragma once

#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/Task.h"

#include <cassert>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel {

// Where the built-in checks hold an asynchronous step in the middle: the step takes its value
// here and waits until the check releases one, and the check learns that the step has begun.
// So a check can stage, in a fixed order, the races the real code must survive (a late answer,
// a cancel while a request is out). Never used by the program's own work.
template <class T>
class TextFunctionalLatch {
public:
    // Marks the latch entered, wakes those waiting for that, then returns the released value
    // or waits for one. A released value stays: every later take returns it at once.
    Task<T> take() {
        std::vector<ParkedContinuation<>> entryWaiters;
        std::optional<T> value;
        ParkedContinuation<T> consumer;
        {
            const std::lock_guard lock(m_mutex);
            assert(!m_consumer && "one take waits at a time");
            m_entered = true;
            entryWaiters.swap(m_entryWaiters);
            if (m_value)
                value = m_value;
            else
                m_consumer = consumer;
        }
        for (const ParkedContinuation<>& waiter : entryWaiters)
            waiter.resume();
        if (value)
            co_return *value;
        co_return co_await consumer;
    }

    // Hands the value to the waiting take, or keeps it for the next one. A value handed over
    // is not kept: a later take waits again.
    void release(T value) {
        std::optional<ParkedContinuation<T>> consumer;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_consumer) {
                m_value = std::move(value);
                return;
            }
            consumer.swap(m_consumer);
        }
        consumer->resume(std::move(value));
    }

    // Returns once take has been called, at once if it has.
    Task<void> waitUntilEntered() {
        ParkedContinuation<> entered;
        {
            const std::lock_guard lock(m_mutex);
            if (m_entered)
                co_return;
            m_entryWaiters.push_back(entered);
        }
        co_await entered;
    }

private:
    std::mutex m_mutex;
    std::optional<T> m_value;
    std::optional<ParkedContinuation<T>> m_consumer;
    bool m_entered = false;
    std::vector<ParkedContinuation<>> m_entryWaiters;
};

} // namespace vistrel
