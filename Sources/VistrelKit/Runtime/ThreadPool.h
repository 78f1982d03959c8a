#pragma once

// Background work: a bounded pool of threads. A task moves onto it with
//
//     co_await resumeOn(ThreadPool::shared());

#include "VistrelKit/Runtime/Executor.h"

#include <QThreadPool>

namespace vistrel {

class ThreadPool final : public Executor {
public:
    explicit ThreadPool(int maxThreadCount = QThread::idealThreadCount());
    // Runs the jobs still queued, then joins the threads.
    ~ThreadPool() override;

    // The background pool of the whole process.
    static ThreadPool& shared();

    void post(std::function<void()> job) override;

private:
    QThreadPool m_pool;
};

} // namespace vistrel
