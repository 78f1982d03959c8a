#pragma once

// Background work: bounded pools of threads. A task moves onto one with
//
//     co_await resumeOn(ThreadPool::shared());        // computation
//     co_await resumeOn(ThreadPool::blockingIO());    // a call that blocks on the disk
//
// Blocking I/O has a pool of its own, so slow disks never hold up the computation pool (which
// has as many threads as cores, two on a small machine).

#include "VistrelKit/Runtime/Executor.h"

#include <QThreadPool>

namespace vistrel {

class ThreadPool final : public Executor {
public:
    explicit ThreadPool(int maxThreadCount = QThread::idealThreadCount());
    // Runs the jobs still queued, then joins the threads; later posts are refused.
    ~ThreadPool() override;

    // The computation pool of the whole process.
    static ThreadPool& shared();
    // The pool of the whole process for blocking file I/O.
    static ThreadPool& blockingIO();

    // Whether no job is queued or running.
    bool isIdle() const;
    // Refuses every later post (runtime shutdown).
    void close();
    // Waits for the jobs running and joins the idle threads; a later post starts new ones.
    void endThreads();

private:
    QThreadPool m_pool;
};

} // namespace vistrel
