#pragma once

// An actor's executor: runs its jobs one at a time, in the order posted, on a target executor
// (the thread pool by default). An actor owns one, and a TaskScope for the work it starts, and
// begins each of its methods with a hop:
//
//     class DocumentStore {
//     public:
//         Task<Shot> load(ShotId id)
//         {
//             co_await resumeOn(m_executor);
//             ...                       // runs alone; other calls queue behind it
//             co_await m_clock.sleep(delay);  // other calls may run while this one waits
//         }
//     private:
//         SerialExecutor m_executor;
//         TaskScope m_tasks{m_executor};   // declared after it: cancelled first
//     };
//
// A drain runs the jobs that were queued when it began, then gives its thread back to the
// target, so an actor that keeps yielding never starves the target's other jobs.

#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

namespace vistrel {

class SerialExecutor final : public Executor {
public:
    explicit SerialExecutor(const Executor& target = ThreadPool::shared());
};

} // namespace vistrel
