#pragma once

// Where coroutines run. An executor runs posted jobs; a task moves onto one with
//
//     co_await resumeOn(executor);
//
// and after every wait it continues on the executor it was running on when it began waiting
// (the main thread, an actor's serial executor, the thread pool), like a child task's caller.
//
// An executor is a front for a reference-counted core that runs its jobs. Every continuation
// waiting to resume on an executor holds the core, so a task may outlive the object that owned
// its executor (an actor destroyed while one of its calls sleeps): it still resumes there.

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>

namespace vistrel {

class Executor;

namespace detail {

// What runs an executor's jobs; shared by the executor and every continuation bound to it.
class ExecutorCore : public std::enable_shared_from_this<ExecutorCore> {
public:
    virtual ~ExecutorCore() = default;

    // Runs `job` later, never inline. A core that takes no more jobs (after the runtime has
    // shut down, or once its pool is gone) refuses it with a critical log message and returns
    // false. Thread-safe.
    bool submit(std::function<void()> job);

    // The executor in front of this core, null once it is gone.
    Executor* executor() const { return m_executor.load(std::memory_order_acquire); }

protected:
    // Queues `job`; false when this core takes no more jobs.
    virtual bool accept(std::function<void()> job) = 0;

    // Runs one job as this core's: it is the current executor and no task is current.
    void run(const std::function<void()>& job);

private:
    friend class vistrel::Executor;
    std::atomic<Executor*> m_executor = nullptr;
};

// The core whose job runs on this thread, the main executor's on the main thread outside any
// job, otherwise null.
ExecutorCore* runningCore();

} // namespace detail

class Executor {
public:
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    virtual ~Executor();

    // Runs `job` later on this executor, never inline. Thread-safe. After the runtime has shut
    // down a post is refused with a critical log message.
    void post(std::function<void()> job) const { m_core->submit(std::move(job)); }

    const std::shared_ptr<detail::ExecutorCore>& core() const { return m_core; }

protected:
    explicit Executor(std::shared_ptr<detail::ExecutorCore> core);

private:
    std::shared_ptr<detail::ExecutorCore> m_core;
};

// The executor running the caller: the one whose job this is, the main executor on the main
// thread, or none on a thread of its own (or in a job left over from an executor that is gone).
Executor* currentExecutor();

namespace detail {

// Marks the waits a task may await: each resumes its task on the task's executor through a
// Continuation. Anything else is adapted through ParkedContinuation or QtAwaiting.
struct RuntimeAwaiterTag {};

template <class Awaiter>
concept RuntimeAwaiter = requires {
    typename std::remove_cvref_t<Awaiter>::IsRuntimeAwaiter;
};

// A suspended coroutine with the executor it was running on, where it is to continue.
class Continuation {
public:
    Continuation() = default;
    explicit Continuation(std::coroutine_handle<> coroutine);

    // Posts the coroutine to its executor; without one it continues inline on this thread.
    void resume() const;
    // The coroutine to switch to from the current thread: itself when it may continue here,
    // otherwise it is posted to its executor and nothing is.
    std::coroutine_handle<> transfer() const;

private:
    std::coroutine_handle<> m_coroutine;
    std::shared_ptr<ExecutorCore> m_core;
};

struct ResumeOnAwaiter {
    using IsRuntimeAwaiter = RuntimeAwaiterTag;
    const Executor& executor;
    bool await_ready() const { return runningCore() == executor.core().get(); }
    void await_suspend(std::coroutine_handle<> coroutine) const {
        executor.post([coroutine] { coroutine.resume(); });
    }
    void await_resume() const {}
};

struct YieldAwaiter {
    using IsRuntimeAwaiter = RuntimeAwaiterTag;
    bool await_ready() const { return runningCore() == nullptr; }
    void await_suspend(std::coroutine_handle<> coroutine) const {
        runningCore()->submit([coroutine] { coroutine.resume(); });
    }
    void await_resume() const {}
};

} // namespace detail

// Continues the awaiting task on `executor`; no hop when it already runs there.
inline detail::ResumeOnAwaiter resumeOn(const Executor& executor) {
    return {executor};
}

// Lets the jobs already queued on the current executor run before the task continues.
inline detail::YieldAwaiter yieldNow() {
    return {};
}

} // namespace vistrel
