#pragma once

// Where coroutines run. An executor runs posted jobs; a task moves onto one with
//
//     co_await resumeOn(executor);
//
// and after every wait it continues on the executor it was running on when it began waiting
// (the main thread, an actor's serial executor, the thread pool), like a child task's caller.
// An executor must outlive the tasks that run on it.

#include <coroutine>
#include <functional>

namespace vistrel {

class Executor {
public:
    virtual ~Executor() = default;

    // Runs `job` later on this executor, never inline. Thread-safe.
    virtual void post(std::function<void()> job) = 0;

protected:
    // Runs one job as `executor`'s: it is the current executor and no task is current.
    static void run(Executor* executor, const std::function<void()>& job);
};

// The executor running the caller: the one whose job this is, the main executor on the main
// thread, or none on a thread of its own.
Executor* currentExecutor();

namespace detail {

// A suspended coroutine with the executor it was running on, where it is to continue.
class Continuation {
public:
    Continuation() = default;
    explicit Continuation(std::coroutine_handle<> coroutine)
        : m_coroutine(coroutine)
        , m_executor(currentExecutor()) {}

    // Posts the coroutine to its executor; without one it continues inline on this thread.
    void resume() const;
    // The coroutine to switch to from the current thread: itself when it may continue here,
    // otherwise it is posted to its executor and nothing is.
    std::coroutine_handle<> transfer() const;

private:
    std::coroutine_handle<> m_coroutine;
    Executor* m_executor = nullptr;
};

struct ResumeOnAwaiter {
    Executor& executor;
    bool await_ready() const { return currentExecutor() == &executor; }
    void await_suspend(std::coroutine_handle<> coroutine) const {
        executor.post([coroutine] { coroutine.resume(); });
    }
    void await_resume() const {}
};

struct YieldAwaiter {
    bool await_ready() const { return currentExecutor() == nullptr; }
    void await_suspend(std::coroutine_handle<> coroutine) const {
        currentExecutor()->post([coroutine] { coroutine.resume(); });
    }
    void await_resume() const {}
};

} // namespace detail

// Continues the awaiting task on `executor`; no hop when it already runs there.
inline detail::ResumeOnAwaiter resumeOn(Executor& executor) {
    return {executor};
}

// Lets the jobs already queued on the current executor run before the task continues.
inline detail::YieldAwaiter yieldNow() {
    return {};
}

} // namespace vistrel
