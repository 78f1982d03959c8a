#include "VistrelKit/Shot/FilePromiseWrites.h"

#include "VistrelKit/Runtime/ParkedContinuation.h"

namespace vistrel {

const char* FilePromiseCancelled::what() const noexcept {
    return "The promised file was cancelled.";
}

FilePromiseWrites::FilePromiseWrites() = default;

FilePromiseWrites::Phase FilePromiseWrites::phase() const {
    const std::lock_guard lock(m_lock);
    return m_phase;
}

void FilePromiseWrites::perform(const Body& body, const Completion& completion) {
    if (phase() == Phase::closed) {
        completion(std::make_exception_ptr(FilePromiseCancelled()));
        return;
    }
    std::exception_ptr failure;
    try {
        body();
    } catch (...) {
        failure = std::current_exception();
    }
    completion(failure);
}

Task<void> FilePromiseWrites::prepareToTerminate() {
    std::uint64_t epoch = 0;
    {
        const std::lock_guard lock(m_lock);
        if (m_phase == Phase::open) {
            m_phase = Phase::draining;
        }
        epoch = m_epoch;
    }
    const ParkedContinuation<> drained;
    m_queue.addBarrier([this, epoch, drained] {
        {
            const std::lock_guard lock(m_lock);
            if (m_epoch == epoch) {
                m_phase = Phase::closed;
            }
        }
        drained.resume();
    });
    co_await drained;
}

void FilePromiseWrites::resume() {
    const std::lock_guard lock(m_lock);
    ++m_epoch;
    m_phase = Phase::open;
}

} // namespace vistrel
