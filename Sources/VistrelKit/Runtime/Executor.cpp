#include "VistrelKit/Runtime/Executor.h"

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <utility>

namespace vistrel {

namespace {

thread_local Executor* t_currentExecutor = nullptr;

// Makes an executor current for one job, restoring the outer one (a serial executor's jobs run
// inside its target's jobs).
class CurrentExecutor {
public:
    explicit CurrentExecutor(Executor* executor)
        : m_previous(std::exchange(t_currentExecutor, executor)) {}
    ~CurrentExecutor() { t_currentExecutor = m_previous; }
    CurrentExecutor(const CurrentExecutor&) = delete;
    CurrentExecutor& operator=(const CurrentExecutor&) = delete;

private:
    Executor* m_previous;
};

} // namespace

void Executor::run(Executor* executor, const std::function<void()>& job) {
    const CurrentExecutor current(executor);
    const detail::NoCurrentTask noTask;
    job();
}

Executor* currentExecutor() {
    if (t_currentExecutor)
        return t_currentExecutor;
    return isOnMainThread() ? &MainExecutor::shared() : nullptr;
}

namespace detail {

void Continuation::resume() const {
    if (m_executor) {
        m_executor->post([coroutine = m_coroutine] { coroutine.resume(); });
        return;
    }
    const NoCurrentTask noTask;
    m_coroutine.resume();
}

std::coroutine_handle<> Continuation::transfer() const {
    if (!m_executor || m_executor == currentExecutor())
        return m_coroutine;
    m_executor->post([coroutine = m_coroutine] { coroutine.resume(); });
    return std::noop_coroutine();
}

} // namespace detail

} // namespace vistrel
