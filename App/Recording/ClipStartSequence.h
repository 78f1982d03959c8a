#pragma once

#include "VistrelKit/Palette/CapturePalette.h"
#include "VistrelKit/Runtime/Task.h"

#include <functional>

namespace vistrel {

// How far the start of one recording got: permission, countdown, prepare, start. Each step is
// supplied by the session; between steps the sequence checks that it may still go on.
class ClipStartSequence {
public:
    enum class State { ready, authorizing, countingDown, preparing, starting, finished, cancelled };

    struct Steps {
        // Not stopping and not ended.
        std::function<bool()> mayContinue;
        std::function<double()> now;
        std::function<Task<void>(double seconds)> wait;
        // The whole seconds left, each time the shown value changes.
        std::function<void(int seconds)> countdown;
        std::function<Task<void>()> authorize;
        std::function<Task<void>()> prepare;
        std::function<Task<void>()> start;
    };

    State state() const { return m_state; }
    // Final states stay.
    void cancel();

    // Runs once from `ready`. A failed continue check throws CancellationError; a clock that
    // is not finite, stands still, runs backwards or overran a wait by more than a second
    // throws ClipFailureError(interrupted); a step's error is rethrown. The steps must outlive
    // the run.
    Task<void> run(CapturePalette::Delay delay, const Steps& steps);

private:
    void checkContinue(const Steps& steps);
    Task<void> countDown(double total, const Steps& steps);

    State m_state = State::ready;
};

} // namespace vistrel
