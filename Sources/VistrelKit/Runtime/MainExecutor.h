#pragma once

// The main actor: the Qt GUI thread, whose event loop runs the posted jobs in order.
//
//     co_await resumeOnMainThread();
//     assertOnMainThread();
//     window->show();

#include "VistrelKit/Runtime/Executor.h"

namespace vistrel {

class MainExecutor final : public Executor {
public:
    // The one main executor; a job posted while no QCoreApplication exists is refused.
    static MainExecutor& shared();

    // Refuses every later post (runtime shutdown).
    void close();

private:
    MainExecutor();
};

bool isOnMainThread();

// Stops a debug build when called off the main thread.
void assertOnMainThread();

// Continues the awaiting task on the main thread.
inline detail::ResumeOnAwaiter resumeOnMainThread() {
    return resumeOn(MainExecutor::shared());
}

} // namespace vistrel
