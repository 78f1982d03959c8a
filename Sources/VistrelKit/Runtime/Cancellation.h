#pragma once

// Cooperative cancellation of tasks. A task is cancelled through its TaskHandle; the task and
// every child it awaits see it here, from coroutines and from plain functions they call:
//
//     for (const Item& item : items) {
//         checkCancellation();          // throws CancellationError once the task is cancelled
//         results.push_back(process(item));
//     }
//
// A CancellationHandler reaches code that is blocked elsewhere (a socket, a child process):
//
//     const CancellationHandler abort([&] { process.kill(); });

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace vistrel {

// Ends a cancelled task: thrown at its checks and by its cancellable waits.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override;
};

// Whether `error` holds a CancellationError.
bool isCancellationError(const std::exception_ptr& error);

// Whether the task running on this thread has been cancelled; false outside any task.
bool isCancelled();

// Throws CancellationError when the task running on this thread has been cancelled.
void checkCancellation();

// Runs `handler` once when the current task is cancelled while this object lives, at once if it
// already is, on the thread that cancels. Destruction waits for a handler running elsewhere, so
// the handler may use what outlives this object. Outside any task it never runs.
class CancellationHandler {
public:
    explicit CancellationHandler(std::function<void()> handler);
    CancellationHandler(const CancellationHandler&) = delete;
    CancellationHandler& operator=(const CancellationHandler&) = delete;

private:
    std::optional<std::stop_callback<std::function<void()>>> m_callback;
};

namespace detail {

// The cancellation of the task running on this thread: set by a task each time it resumes.
const std::stop_token* currentCancellation();
void setCurrentCancellation(const std::stop_token* cancellation);

// A task's cancellation as the thread sees it: entered each time the task resumes, left each
// time it suspends or ends, so that the thread never keeps pointing at a suspended or freed
// task, whoever resumed it.
struct CancellationContext {
    std::stop_token token;
    const std::stop_token* outer = nullptr;

    void enter() {
        outer = currentCancellation();
        setCurrentCancellation(&token);
    }
    void leave() const { setCurrentCancellation(outer); }
};

// A cancellation of its own that also follows a parent's: cancelling it reaches only its
// children, cancelling the parent reaches them too.
class ChildCancellation {
public:
    explicit ChildCancellation(const std::stop_token* parent);
    ChildCancellation(const ChildCancellation&) = delete;
    ChildCancellation& operator=(const ChildCancellation&) = delete;

    std::stop_token token() const { return m_source.get_token(); }
    void cancel() { m_source.request_stop(); }

private:
    struct Forward {
        std::stop_source source;
        void operator()() const { std::stop_source(source).request_stop(); }
    };

    std::stop_source m_source;
    std::optional<std::stop_callback<Forward>> m_link;
};

// Clears the current task for the scope of one job and restores the previous one afterwards.
class NoCurrentTask {
public:
    NoCurrentTask();
    ~NoCurrentTask();
    NoCurrentTask(const NoCurrentTask&) = delete;
    NoCurrentTask& operator=(const NoCurrentTask&) = delete;

private:
    const std::stop_token* m_previous;
};

} // namespace detail

} // namespace vistrel
