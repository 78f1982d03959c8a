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
    // The one main executor; it needs the QCoreApplication to exist when jobs are posted.
    static MainExecutor& shared();

    void post(std::function<void()> job) override;

private:
    MainExecutor() = default;
};

bool isOnMainThread();

// Stops a debug build when called off the main thread.
void assertOnMainThread();

// Continues the awaiting task on the main thread.
inline detail::ResumeOnAwaiter resumeOnMainThread() {
    return resumeOn(MainExecutor::shared());
}

} // namespace vistrel
