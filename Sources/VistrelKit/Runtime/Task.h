#pragma once

// The one coroutine type of the project. A Task is lazy and move-only: it starts when it is
// awaited, as a child that shares its caller's cancellation, or when it is spawned (TaskHandle.h).
// Its value or exception reaches whoever awaits it:
//
//     Task<QImage> renderedShot(ShotId id)
//     {
//         const Shot shot = co_await m_store.load(id);   // exceptions propagate
//         co_await resumeOn(ThreadPool::shared());
//         co_return render(shot);
//     }
//
// The caller continues on the executor it awaited from, wherever the child ended.

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/Outcome.h"

#include <atomic>
#include <cassert>
#include <coroutine>
#include <stop_token>
#include <utility>

namespace vistrel {

namespace detail {

template <class Awaitable>
decltype(auto) awaiterOf(Awaitable&& awaitable) {
    if constexpr (requires { std::forward<Awaitable>(awaitable).operator co_await(); })
        return std::forward<Awaitable>(awaitable).operator co_await();
    else
        return std::forward<Awaitable>(awaitable);
}

template <class T>
struct IsTask : std::false_type {};

// Wraps every wait of a task so that the task is current exactly while it runs: it leaves the
// thread before it may be resumed elsewhere or freed, and enters the thread it resumes on.
template <class Awaiter>
struct InTask {
    Awaiter awaiter;
    CancellationContext& context;

    bool await_ready() { return awaiter.await_ready(); }
    template <class Promise>
    decltype(auto) await_suspend(std::coroutine_handle<Promise> coroutine) {
        context.leave();
        return awaiter.await_suspend(coroutine);
    }
    decltype(auto) await_resume() {
        context.enter();
        return awaiter.await_resume();
    }
};

template <class T>
class TaskPromiseBase {
public:
    struct InitialAwaiter {
        TaskPromiseBase& promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept { promise.m_context.enter(); }
    };
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) const noexcept {
            TaskPromiseBase& promise = self.promise();
            promise.m_context.leave();
            const Continuation caller = promise.m_caller;
            // A caller that has not suspended yet goes on by itself, and may free this frame.
            if (!promise.handOff())
                return std::noop_coroutine();
            return caller.transfer();
        }
        void await_resume() const noexcept {}
    };

    InitialAwaiter initial_suspend() noexcept { return {*this}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { m_outcome.setException(std::current_exception()); }

    template <class Awaitable>
    auto await_transform(Awaitable&& awaitable) {
        static_assert(!IsTask<std::remove_cvref_t<Awaitable>>::value ||
                          !std::is_lvalue_reference_v<Awaitable>,
                      "a task is awaited once: co_await std::move(task)");
        using Awaiter = decltype(awaiterOf(std::forward<Awaitable>(awaitable)));
        static_assert(RuntimeAwaiter<Awaiter>,
                      "tasks await only the runtime's waits; adapt others with "
                      "ParkedContinuation or QtAwaiting");
        return InTask<Awaiter>{awaiterOf(std::forward<Awaitable>(awaitable)), m_context};
    }

    const std::stop_token& cancellation() const { return m_context.token; }

    // Called by the awaiting coroutine just before this task starts.
    void start(Continuation caller, std::stop_token cancellation) {
        m_caller = std::move(caller);
        m_context.token = std::move(cancellation);
    }

    // Where the caller, once it has started the task, and the task, once it has finished,
    // meet: true for the second to arrive, which continues the caller.
    bool handOff() { return m_handedOff.exchange(true, std::memory_order_acq_rel); }

    T takeOutcome() { return m_outcome.take(); }

protected:
    Outcome<T> m_outcome;

private:
    Continuation m_caller;
    CancellationContext m_context;
    std::atomic<bool> m_handedOff = false;
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    template <class Value = T>
    void return_value(Value&& value) {
        this->m_outcome.setValue(std::forward<Value>(value));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    void return_void() { m_outcome.setValue(); }
};

} // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::TaskPromise<T> {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };

    // Owns the task while it is awaited, so a task can be awaited only once.
    class Awaiter {
    public:
        using IsRuntimeAwaiter = detail::RuntimeAwaiterTag;

        explicit Awaiter(std::coroutine_handle<promise_type> task)
            : m_task(task) {}
        Awaiter(Awaiter&& other) noexcept
            : m_task(std::exchange(other.m_task, {})) {}
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter() {
            if (m_task)
                m_task.destroy();
        }

        bool await_ready() const noexcept { return false; }
        // The task runs inline until it first waits; one that finishes without waiting lets
        // the caller go on at once. So no resume nests per await and long loops of awaits keep
        // the stack flat (g++ makes no tail call of a symmetric transfer at -O0).
        template <class Promise>
        bool await_suspend(std::coroutine_handle<Promise> caller) const {
            std::stop_token cancellation;
            if constexpr (requires { caller.promise().cancellation(); })
                cancellation = caller.promise().cancellation();
            m_task.promise().start(detail::Continuation(caller), std::move(cancellation));
            m_task.resume();
            return !m_task.promise().handOff();
        }
        T await_resume() const { return m_task.promise().takeOutcome(); }

    private:
        std::coroutine_handle<promise_type> m_task;
    };

    Task(Task&& other) noexcept
        : m_coroutine(std::exchange(other.m_coroutine, {})) {}
    Task& operator=(Task other) noexcept {
        std::swap(m_coroutine, other.m_coroutine);
        return *this;
    }
    // A task that never ran is destroyed unstarted.
    ~Task() {
        if (m_coroutine)
            m_coroutine.destroy();
    }

    // Each task is awaited once, as an rvalue: `co_await child()` or `co_await std::move(task)`.
    Awaiter operator co_await() && noexcept {
        assert(m_coroutine);
        return Awaiter(std::exchange(m_coroutine, {}));
    }

private:
    explicit Task(std::coroutine_handle<promise_type> coroutine)
        : m_coroutine(coroutine) {}

    std::coroutine_handle<promise_type> m_coroutine;
};

namespace detail {

template <class T>
struct IsTask<Task<T>> : std::true_type {};

} // namespace detail

} // namespace vistrel
