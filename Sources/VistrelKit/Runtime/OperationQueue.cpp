#include "VistrelKit/Runtime/OperationQueue.h"

namespace vistrel {

OperationQueue::OperationQueue(const QString& name, int maxConcurrent)
    : m_name(name)
    , m_maxConcurrent(std::max(maxConcurrent, 1)) {
    m_pool.setObjectName(name);
    m_pool.setMaxThreadCount(m_maxConcurrent);
}

OperationQueue::~OperationQueue() {
    waitUntilIdle();
    m_pool.waitForDone();
}

void OperationQueue::add(std::function<void()> operation) {
    enqueue({std::move(operation), false});
}

void OperationQueue::addBarrier(std::function<void()> block) {
    enqueue({std::move(block), true});
}

void OperationQueue::enqueue(Entry entry) {
    const std::lock_guard lock(m_mutex);
    m_waiting.push_back(std::move(entry));
    startReady();
}

void OperationQueue::startReady() {
    while (!m_waiting.empty() && !m_barrierRunning && m_running < m_maxConcurrent) {
        const bool barrier = m_waiting.front().barrier;
        if (barrier && m_running > 0) {
            return; // waits for the operations ahead of it
        }
        std::function<void()> work = std::move(m_waiting.front().work);
        m_waiting.pop_front();
        ++m_running;
        m_barrierRunning = barrier;
        m_pool.start([this, work = std::move(work)] {
            work();
            finished();
        });
    }
}

void OperationQueue::finished() {
    const std::lock_guard lock(m_mutex);
    --m_running;
    m_barrierRunning = false;
    startReady();
    if (m_running == 0 && m_waiting.empty()) {
        m_idle.notify_all();
    }
}

void OperationQueue::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_running == 0 && m_waiting.empty(); });
}

int OperationQueue::operationCount() const {
    const std::lock_guard lock(m_mutex);
    return m_running + int(m_waiting.size());
}

} // namespace vistrel
