#pragma once

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/TaskHandle.h"

namespace vistrel {

// Waits until `task` has ended, whatever its outcome; only the waiter's own cancellation ends
// the wait early.
template <class T>
Task<void> untilEnded(TaskHandle<T> task) {
    try {
        co_await task.value();
    } catch (...) {
    }
    checkCancellation();
}

} // namespace vistrel
