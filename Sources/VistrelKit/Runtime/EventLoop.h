#pragma once

// Blocking helpers for tests and probes: they run the Qt event loop on the main thread until a
// task has finished or a condition holds, so a synchronous caller can drive async sequences.
//
//     const QImage image = runUntilComplete(renderer.rendered(snapshot));
//     runUntil([&] { return clock.sleeperCount() == 1; });

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <functional>

namespace vistrel {

// Processes events until `isDone` returns true; it is checked after every event, and at least
// every millisecond for conditions that change on other threads.
void runUntil(const std::function<bool()>& isDone);

// Runs the events until the task has finished; returns its value or rethrows its exception.
template <class T>
T runUntilComplete(const TaskHandle<T>& handle) {
    runUntil([&] { return handle.isFinished(); });
    return handle.result();
}

// Runs `task` on the main executor until it has finished.
template <class T>
T runUntilComplete(Task<T> task) {
    return runUntilComplete(spawnDetached(MainExecutor::shared(), std::move(task)));
}

} // namespace vistrel
