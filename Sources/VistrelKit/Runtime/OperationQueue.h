#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vistrel {

// A named queue of blocking operations run on threads of its own, at most `maxConcurrent` at
// once, in the order they were added. A barrier runs alone, after every operation added before
// it and before any added after it. Destruction waits for everything added.
class OperationQueue {
public:
    OperationQueue(const QString& name, int maxConcurrent);
    ~OperationQueue();

    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const QString& name() const { return m_name; }
    int maxConcurrent() const { return m_maxConcurrent; }

    void add(std::function<void()> operation);
    void addBarrier(std::function<void()> block);
    // Blocks until nothing is queued or running.
    void waitUntilIdle();
    // Operations and barriers queued or running now.
    int operationCount() const;

private:
    struct Entry {
        std::function<void()> work;
        bool barrier = false;
    };

    void enqueue(Entry entry);
    // Starts what may start now; called with the mutex held.
    void startReady();
    void finished();

    const QString m_name;
    const int m_maxConcurrent;
    QThreadPool m_pool;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<Entry> m_waiting;
    int m_running = 0;
    bool m_barrierRunning = false;
};

} // namespace vistrel
