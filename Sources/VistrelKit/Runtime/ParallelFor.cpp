#include "VistrelKit/Runtime/ParallelFor.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace vistrel {

namespace {

// Pieces of parallel loops run on a pool of their own: the shared task pool may be full of
// tasks that are themselves waiting in a parallel loop. It lives until the process ends, so
// no helper is joined during static destruction.
QThreadPool& piecePool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return made;
    }();
    return *pool;
}

struct Loop {
    explicit Loop(int count, const std::function<void(int)>& body)
        : count(count)
        , body(body) {}

    // Runs pieces until none is left to take.
    void work() {
        for (;;) {
            const int piece = next.fetch_add(1);
            if (piece >= count)
                return;
            try {
                body(piece);
            } catch (...) {
                const std::lock_guard guard(lock);
                if (!error)
                    error = std::current_exception();
            }
            if (done.fetch_add(1) + 1 == count) {
                const std::lock_guard guard(lock);
                finished.notify_all();
            }
        }
    }

    const int count;
    // Valid while the caller waits: helpers reach it only for pieces not yet done.
    const std::function<void(int)>& body;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex lock;
    std::condition_variable finished;
    std::exception_ptr error;
};

} // namespace

void parallelFor(int count, const std::function<void(int)>& body) {
    if (count <= 0)
        return;
    if (count == 1) {
        body(0);
        return;
    }
    auto loop = std::make_shared<Loop>(count, body);
    const int helpers = std::min(count - 1, piecePool().maxThreadCount());
    for (int helper = 0; helper < helpers; ++helper)
        piecePool().start([loop] { loop->work(); });
    loop->work();
    std::unique_lock guard(loop->lock);
    loop->finished.wait(guard, [&] { return loop->done.load() == count; });
    if (loop->error)
        std::rethrow_exception(loop->error);
}

void detail::endParallelForHelpers() {
    piecePool().waitForDone();
}

} // namespace vistrel
