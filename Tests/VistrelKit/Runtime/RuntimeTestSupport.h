#pragma once

#include "VistrelKit/Runtime/TaskHandle.h"

namespace vistrel::testing {

// Cancels `handle` once the jobs queued before it on the same executor have run, so a task
// spawned just before is already waiting when its cancellation arrives.
template <class T>
Task<void> cancelling(TaskHandle<T> handle) {
    handle.cancel();
    co_return;
}

} // namespace vistrel::testing
