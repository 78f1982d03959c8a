#include "VistrelKit/Runtime/Executor.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QtGlobal>

#include <utility>

namespace vistrel {

namespace {

thread_local detail::ExecutorCore* t_currentCore = nullptr;

// Makes a core current for one job, restoring the outer one (a serial executor's jobs run
// inside its target's jobs).
class CurrentCore {
public:
    explicit CurrentCore(detail::ExecutorCore* core)
        : m_previous(std::exchange(t_currentCore, core)) {}
    ~CurrentCore() { t_currentCore = m_previous; }
    CurrentCore(const CurrentCore&) = delete;
    CurrentCore& operator=(const CurrentCore&) = delete;

private:
    detail::ExecutorCore* m_previous;
};

} // namespace

Executor::Executor(std::shared_ptr<detail::ExecutorCore> core)
    : m_core(std::move(core)) {
    m_core->m_executor.store(this, std::memory_order_release);
}

Executor::~Executor() {
    m_core->m_executor.store(nullptr, std::memory_order_release);
}

Executor* currentExecutor() {
    const detail::ExecutorCore* core = detail::runningCore();
    return core ? core->executor() : nullptr;
}

namespace detail {

bool ExecutorCore::submit(std::function<void()> job) {
    if (accept(std::move(job)))
        return true;
    qCritical("vistrel: a job was posted to an executor that has shut down; it does not run");
    return false;
}

void ExecutorCore::run(const std::function<void()>& job) {
    const CurrentCore current(this);
    const NoCurrentTask noTask;
    job();
}

ExecutorCore* runningCore() {
    if (t_currentCore)
        return t_currentCore;
    return isOnMainThread() ? MainExecutor::shared().core().get() : nullptr;
}

Continuation::Continuation(std::coroutine_handle<> coroutine)
    : m_coroutine(coroutine) {
    if (ExecutorCore* core = runningCore())
        m_core = core->shared_from_this();
}

void Continuation::resume() const {
    if (m_core) {
        m_core->submit([coroutine = m_coroutine] { coroutine.resume(); });
        return;
    }
    const NoCurrentTask noTask;
    m_coroutine.resume();
}

std::coroutine_handle<> Continuation::transfer() const {
    if (!m_core || m_core.get() == runningCore())
        return m_coroutine;
    m_core->submit([coroutine = m_coroutine] { coroutine.resume(); });
    return std::noop_coroutine();
}

} // namespace detail

} // namespace vistrel
