#pragma once

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <functional>
#include <utility>

namespace vistrel {

// The entry into a capture: the overlay is shown first, then the frozen frame is captured and
// handed on the moment it exists while the window list is prepared beside it; nothing is
// handed on once the entry was cancelled.
struct CaptureEntryPreparation {
    // Calls `present`, then starts `acquire` in a task of `scope` (on the main thread).
    template <class T>
    static TaskHandle<T> start(TaskScope& scope, const std::function<void()>& present,
                               std::function<Task<T>()> acquire) {
        present();
        return scope.spawn(acquire());
    }

    // Runs `capture` (in a task of `scope`) and `prepare` side by side, `capture` first; `receive`
    // gets the frame as soon as it arrives (at most once, never after a cancel). Returns once both
    // are done.
    template <class F, class P>
    static Task<std::pair<F, P>> run(TaskScope& scope, std::function<Task<F>()> capture,
                                     std::function<Task<P>()> prepare,
                                     std::function<void(const F&)> receive) {
        checkCancellation();
        const ParkedContinuation<> begun;
        const TaskHandle<F> worker =
            scope.spawn(captureStep(std::move(capture), std::move(receive), begun));
        std::optional<std::pair<F, P>> result;
        std::exception_ptr error;
        try {
            const CancellationHandler forward([worker] { worker.cancel(); });
            co_await begun.untilResumedOrCancelled();
            checkCancellation();
            P prepared = co_await prepare();
            checkCancellation();
            F frame = co_await worker.value();
            checkCancellation();
            result.emplace(std::move(frame), std::move(prepared));
        } catch (...) {
            error = std::current_exception();
        }
        worker.cancel();
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*result);
    }

private:
    template <class F>
    static Task<F> captureStep(std::function<Task<F>()> capture,
                               std::function<void(const F&)> receive, ParkedContinuation<> begun) {
        begun.resume();
        checkCancellation();
        F frame = co_await capture();
        checkCancellation();
        receive(frame);
        co_return frame;
    }
};

} // namespace vistrel
