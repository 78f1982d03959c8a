#include "VistrelKit/Runtime/SerialExecutor.h"

namespace vistrel {

SerialExecutor::SerialExecutor(Executor& target)
    : m_target(target) {
}

void SerialExecutor::post(std::function<void()> job) {
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->jobs.push_back(std::move(job));
        if (std::exchange(m_queue->isDraining, true))
            return;
    }
    m_target.post([self = this, queue = m_queue] { drain(self, *queue); });
}

void SerialExecutor::drain(Executor* self, Queue& queue) {
    for (;;) {
        std::function<void()> job;
        {
            const std::lock_guard lock(queue.mutex);
            if (queue.jobs.empty()) {
                queue.isDraining = false;
                return;
            }
            job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
        }
        run(self, job);
    }
}

} // namespace vistrel
