#include "VistrelKit/Runtime/ThreadPool.h"

#include <mutex>

namespace vistrel {

namespace {

class PoolCore final : public detail::ExecutorCore {
public:
    explicit PoolCore(QThreadPool& pool)
        : m_pool(&pool) {}

    void close() {
        const std::lock_guard lock(m_mutex);
        m_pool = nullptr;
    }

    bool isIdle() const { return m_pending.load() == 0; }

protected:
    bool accept(std::function<void()> job) override {
        const std::lock_guard lock(m_mutex);
        if (!m_pool)
            return false;
        ++m_pending;
        // The pool joins its threads before the core can go, so `this` outlives the job.
        m_pool->start([this, job = std::move(job)] {
            run(job);
            --m_pending;
        });
        return true;
    }

private:
    std::mutex m_mutex;
    QThreadPool* m_pool;
    std::atomic<int> m_pending = 0;
};

PoolCore& poolCore(const ThreadPool& pool) {
    return static_cast<PoolCore&>(*pool.core());
}

} // namespace

ThreadPool::ThreadPool(int maxThreadCount)
    : Executor(std::make_shared<PoolCore>(m_pool)) {
    m_pool.setMaxThreadCount(maxThreadCount);
}

ThreadPool::~ThreadPool() {
    m_pool.waitForDone();
    close();
    m_pool.waitForDone();
}

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool;
    return pool;
}

ThreadPool& ThreadPool::blockingIO() {
    static ThreadPool pool(8);
    return pool;
}

bool ThreadPool::isIdle() const {
    return poolCore(*this).isIdle();
}

void ThreadPool::close() {
    poolCore(*this).close();
}

void ThreadPool::endThreads() {
    m_pool.waitForDone();
}

} // namespace vistrel
