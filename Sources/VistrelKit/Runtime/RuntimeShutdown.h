#pragma once

// The end of the process, called at the end of main while the event loop can still run:
//
//     const int status = QApplication::exec();
//     shutDownRuntime();
//     return status;
//
// It cancels every task scope (detached tasks included), runs the main thread's events until
// their tasks have ended and the pools are idle, then closes the executors: a post after that
// is refused with a critical log message instead of reaching a loop that no longer runs. Once
// everything has ended it joins the runtime's threads (pools, loop helpers, the timer thread).

#include "VistrelKit/Runtime/Clock.h"

#include <chrono>

namespace vistrel {

// Gives the tasks at most `patience` to end; main thread only.
void shutDownRuntime(Nanoseconds patience = std::chrono::seconds(5));

} // namespace vistrel
