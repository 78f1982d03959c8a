#pragma once

// Children started together under one cancellation that follows their parent's (the task
// running on this thread), the ground of deadlines and of whenAll/whenAny. Runtime internal.
//
//     ChildGroup group;
//     group.start(first(), [&](Outcome<int> ended) { ... });   // runs until its first wait
//     group.start(second(), [&](Outcome<void> ended) { group.cancel(); });
//     co_await group.ended();                                   // every child has ended
//
// The parent always waits for every child, also when it is cancelled itself: the children see
// that cancellation and end, and none outlives the call that started it.

#include "VistrelKit/Runtime/TaskHandle.h"

namespace vistrel::detail {

class ChildGroup {
public:
    ChildGroup() = default;
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

    // Runs `task` inline until its first wait; `ended` gets its outcome on the thread it ends
    // on, before the group counts it ended.
    template <class T, class Ended>
    void start(Task<T> task, Ended ended) {
        m_state->add();
        const Detached child =
            runChild(m_cancellation.token(), std::move(task),
                     [state = m_state, ended = std::move(ended)](Outcome<T> outcome) mutable {
                         ended(std::move(outcome));
                         state->remove();
                     });
        child.coroutine.resume();
    }

    // Cancels every child of the group, not the parent.
    void cancel() { m_cancellation.cancel(); }

    // Ends once every child started has ended; called once, after the last start.
    ParkedContinuation<> ended() {
        m_state->remove();
        return m_state->allEnded;
    }

private:
    struct State {
        std::mutex mutex;
        std::size_t running = 1; // the starter's own count, until ended()
        ParkedContinuation<> allEnded;

        void add() {
            const std::lock_guard lock(mutex);
            ++running;
        }
        void remove() {
            {
                const std::lock_guard lock(mutex);
                if (--running != 0)
                    return;
            }
            allEnded.resume();
        }
    };

    ChildCancellation m_cancellation{currentCancellation()};
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vistrel::detail
