#pragma once

#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/TaskHandle.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vistrel {

// Writes the values of one document one after another, never two at once. A value submitted
// while a write runs replaces the one still waiting, so only the newest state gets written.
// Main thread only.
//
//     LatestCheckpointWriter<ShotCheckpoint> checkpoints(
//         [store](ShotCheckpoint checkpoint) { return store->save(std::move(checkpoint)); });
//     checkpoints.submit(session.checkpoint());   // after every change
//     const bool saved = co_await checkpoints.waitUntilIdle();   // before quitting
template <class Value>
class LatestCheckpointWriter {
public:
    // May finish on any thread; the writer goes on on the main thread.
    using Write = std::function<Task<void>(Value)>;
    // Success, or what the write threw.
    using WriteResult = Result<void, std::exception_ptr>;
    using ResultHandler = std::function<void(const WriteResult&)>;
    using IdleHandler = std::function<void()>;

    explicit LatestCheckpointWriter(Write write)
        : m_state(std::make_shared<State>(std::move(write))) {}

    LatestCheckpointWriter(const LatestCheckpointWriter&) = delete;
    LatestCheckpointWriter& operator=(const LatestCheckpointWriter&) = delete;

    // Told after every write.
    void setOnResult(ResultHandler onResult) {
        assertOnMainThread();
        m_state->onResult = std::move(onResult);
    }

    // Told when a drain ends, once isWriting() is false.
    void setOnIdle(IdleHandler onIdle) {
        assertOnMainThread();
        m_state->onIdle = std::move(onIdle);
    }

    // Makes `value` the next to write. Returns the drain that will write it: new, or the one
    // running already; its flag is true when every write of that drain succeeded.
    TaskHandle<bool> submit(Value value) {
        assertOnMainThread();
        m_state->pending = std::move(value);
        if (!m_state->task)
            m_state->task = spawnDetached(MainExecutor::shared(), drained(m_state));
        return *m_state->task;
    }

    // True when every drain waited for succeeded, also those started while waiting.
    Task<bool> waitUntilIdle() const {
        assertOnMainThread();
        return untilIdle(m_state);
    }

    bool isWriting() const {
        assertOnMainThread();
        return m_state->task.has_value();
    }

    bool hasPendingValue() const {
        assertOnMainThread();
        return m_state->pending.has_value();
    }

    int startedCount() const {
        assertOnMainThread();
        return m_state->startedCount;
    }

private:
    struct State {
        explicit State(Write work)
            : write(std::move(work)) {}

        const Write write;
        std::optional<Value> pending;
        std::optional<TaskHandle<bool>> task;
        ResultHandler onResult;
        IdleHandler onIdle;
        int startedCount = 0;
    };

    // Holds the state strongly: a writer that goes away still finishes what it was given.
    static Task<bool> drained(std::shared_ptr<State> state) {
        bool ok = true;
        while (state->pending) {
            Value value = std::move(*state->pending);
            state->pending.reset();
            ++state->startedCount;
            const WriteResult result = co_await written(*state, std::move(value));
            ok = ok && result.hasValue();
            // Copies: a handler may replace itself.
            if (const ResultHandler onResult = state->onResult)
                onResult(result);
        }
        state->task.reset();
        if (const IdleHandler onIdle = state->onIdle)
            onIdle();
        co_return ok;
    }

    static Task<WriteResult> written(const State& state, Value value) {
        try {
            co_await state.write(std::move(value));
            co_return WriteResult();
        } catch (...) {
            co_return failure(std::current_exception());
        }
    }

    static Task<bool> untilIdle(std::shared_ptr<State> state) {
        bool ok = true;
        while (state->task) {
            const TaskHandle<bool> drain = *state->task;
            const bool succeeded = co_await drain.valueOnceEnded();
            ok = ok && succeeded;
        }
        co_return ok;
    }

    std::shared_ptr<State> m_state;
};

} // namespace vistrel
