#include "VistrelKit/Runtime/SerialExecutor.h"

#include <deque>
#include <mutex>

namespace vistrel {

namespace {

class SerialCore final : public detail::ExecutorCore {
public:
    explicit SerialCore(std::shared_ptr<detail::ExecutorCore> target)
        : m_target(std::move(target)) {}

protected:
    bool accept(std::function<void()> job) override {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            if (std::exchange(m_isDraining, true))
                return true;
        }
        return postDrain();
    }

private:
    bool postDrain() {
        const auto self = std::static_pointer_cast<SerialCore>(shared_from_this());
        return m_target->submit([self] { self->drain(); });
    }

    void drain() {
        std::deque<std::function<void()>> batch;
        {
            const std::lock_guard lock(m_mutex);
            batch.swap(m_jobs);
        }
        for (const auto& job : batch)
            run(job);
        {
            const std::lock_guard lock(m_mutex);
            if (m_jobs.empty()) {
                m_isDraining = false;
                return;
            }
        }
        postDrain();
    }

    const std::shared_ptr<detail::ExecutorCore> m_target;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_isDraining = false;
};

} // namespace

SerialExecutor::SerialExecutor(const Executor& target)
    : Executor(std::make_shared<SerialCore>(target.core())) {
}

} // namespace vistrel
