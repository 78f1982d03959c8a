#pragma once

// An actor's executor: runs its jobs one at a time, in the order posted, on a target executor
// (the thread pool by default). An actor owns one and starts each of its methods with a hop:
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
//     };

#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <deque>
#include <memory>
#include <mutex>

namespace vistrel {

class SerialExecutor final : public Executor {
public:
    explicit SerialExecutor(Executor& target = ThreadPool::shared());

    void post(std::function<void()> job) override;

private:
    // Shared with the draining job, which may still be unwinding when the actor is gone.
    struct Queue {
        std::mutex mutex;
        std::deque<std::function<void()>> jobs;
        bool isDraining = false;
    };

    static void drain(Executor* self, Queue& queue);

    Executor& m_target;
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
};

} // namespace vistrel
