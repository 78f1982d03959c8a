#pragma once

// The owner of the tasks an actor or a window starts. The scope spawns onto its executor, and
// its destruction cancels every task still running; they end at their next check or wait, and
// resume on their executor's core, which lives on while they run.
//
//     class ShotWindow : public QWidget {
//         ...
//         TaskScope m_tasks{MainExecutor::shared()};
//     };
//     m_tasks.spawn(exportShot(url));           // cancelled when the window goes
//     co_await m_tasks.join();                  // every task spawned so far has ended

#include "VistrelKit/Runtime/TaskHandle.h"

namespace vistrel {

class TaskScope {
public:
    explicit TaskScope(const Executor& executor);
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Starts `task` on the scope's executor. Thread-safe.
    template <class T>
    TaskHandle<T> spawn(Task<T> task) {
        return spawnIn(m_state, m_executor, std::move(task));
    }

    // Cancels every task of the scope, also those spawned later.
    void cancel();
    bool isCancelled() const;

    // Ends once no task of the scope runs; the waiter's cancellation ends the wait.
    Task<void> join() const;

private:
    const Executor& m_executor;
    std::shared_ptr<detail::ScopeState> m_state;
};

} // namespace vistrel
