#include "VistrelKit/Runtime/RuntimeShutdown.h"

#include "VistrelKit/Runtime/EventLoop.h"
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
    runUntil([&] { return isQuiet() || limit.hasExpired(); });
    if (!isQuiet())
        qWarning("vistrel: tasks still running at shutdown; their later jobs will not run");
    MainExecutor::shared().close();
    ThreadPool::shared().close();
    ThreadPool::blockingIO().close();
}

} // namespace vistrel
