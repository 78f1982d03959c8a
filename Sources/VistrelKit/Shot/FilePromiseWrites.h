#pragma once

#include "VistrelKit/Runtime/OperationQueue.h"
#include "VistrelKit/Runtime/Task.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace vistrel {

// A promised file that will not come: the writes closed for a quit.
class FilePromiseCancelled : public std::exception {
public:
    const char* what() const noexcept override;
};

// The one queue of the process on which promised files are written (dragged clips name it as
// the queue of their writes), with the phases that let a quit stop new writes and wait for the
// running ones, and a cancelled quit reopen it.
class FilePromiseWrites {
public:
    enum class Phase { open, draining, closed };

    using Body = std::function<void()>;                         // throws on failure
    using Completion = std::function<void(std::exception_ptr)>; // null on success

    static constexpr int maxConcurrentWrites = 2;

    FilePromiseWrites();

    OperationQueue& queue() { return m_queue; }
    Phase phase() const;

    // Runs one promise write, already on `queue`: the body at once on this thread unless the
    // writes are closed, then the completion exactly once.
    void perform(const Body& body, const Completion& completion);
    // Stops the writes for a quit; returns once every write queued before it has ended.
    Task<void> prepareToTerminate();
    // Reopens after a cancelled quit; a drain still under way no longer closes the queue.
    void resume();

private:
    mutable std::mutex m_lock;
    Phase m_phase = Phase::open;
    std::uint64_t m_epoch = 0;
    // Last, so that it drains (its barriers take the lock) before the rest goes.
    OperationQueue m_queue{QStringLiteral("Vistrel.FilePromise"), maxConcurrentWrites};
};

} // namespace vistrel
