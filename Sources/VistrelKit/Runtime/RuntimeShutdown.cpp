#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParallelFor.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDeadlineTimer>
#include <QtGlobal>

namespace vistrel {

namespace {

bool isQuiet() {
    return detail::ScopeState::allIdle() && ThreadPool::shared().isIdle() &&
           ThreadPool::blockingIO().isIdle();
}

} // namespace

void shutDownRuntime(Nanoseconds patience) {
    assertOnMainThread();
    detail::ScopeState::cancelAll();
    const QDeadlineTimer limit(std::chrono::duration_cast<std::chrono::milliseconds>(patience));
    // Quiet as last seen by the loop: a finishing job can count as pending for a moment after.
    bool quiet = false;
    runUntil([&] {
        quiet = isQuiet();
        return quiet || limit.hasExpired();
    });
    if (!quiet)
        qWarning("vistrel: tasks still running at shutdown; their later jobs will not run");
    MainExecutor::shared().close();
    ThreadPool::shared().close();
    ThreadPool::blockingIO().close();
    // No thread of ours may still run while the process exits: a thread that ends while the
    // leak checker stops the world at exit can crash its tracer. Work that outlived the
    // patience keeps its thread rather than hold up the exit.
    if (quiet) {
        ThreadPool::shared().endThreads();
        ThreadPool::blockingIO().endThreads();
        detail::endParallelForHelpers();
        detail::endTimerThread();
    }
}

} // namespace vistrel
