#include "VistrelKit/Runtime/ThreadPool.h"

namespace vistrel {

ThreadPool::ThreadPool(int maxThreadCount) {
    m_pool.setMaxThreadCount(maxThreadCount);
}

ThreadPool::~ThreadPool() {
    m_pool.waitForDone();
}

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool;
    return pool;
}

void ThreadPool::post(std::function<void()> job) {
    m_pool.start([this, job = std::move(job)] { run(this, job); });
}

} // namespace vistrel
