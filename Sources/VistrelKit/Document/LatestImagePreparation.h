#pragma once

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vistrel {

// Prepares what the newest request asks for, off the main thread, one preparation at a time.
// A newer request replaces the one still waiting and cancels the one running; a result reaches
// `onResult` only if no newer request or cancel() came after the request that produced it.
// Main thread only.
//
//     LatestImagePreparation<CropDrag, SnapSuggestions> snaps(suggestionsFor);
//     snaps.setOnResult([this](const CropDrag&, const auto& result) { show(result); });
//     snaps.request(drag);    // on every pointer move
template <class Input, class Output>
class LatestImagePreparation {
public:
    // Runs on a pool thread; may throw, and may check the cancellation of its preparation.
    using Prepare = std::function<Output(const Input&)>;
    // The output, or what the preparation threw.
    using PreparationResult = Result<Output, std::exception_ptr>;
    using ResultHandler = std::function<void(const Input&, const PreparationResult&)>;

    explicit LatestImagePreparation(Prepare prepare)
        : m_state(std::make_shared<State>(std::move(prepare))) {}

    ~LatestImagePreparation() {
        if (m_state->worker)
            m_state->worker->cancel();
        if (m_state->drain)
            m_state->drain->cancel();
    }

    LatestImagePreparation(const LatestImagePreparation&) = delete;
    LatestImagePreparation& operator=(const LatestImagePreparation&) = delete;

    void setOnResult(ResultHandler onResult) {
        assertOnMainThread();
        m_state->onResult = std::move(onResult);
    }

    // Asks for `input`; a request equal to the one still awaited changes nothing.
    void request(Input input) {
        assertOnMainThread();
        State& state = *m_state;
        if (state.latest == input)
            return;
        ++state.generation;
        state.latest = input;
        state.pending = Request{std::move(input), state.generation};
        if (state.worker)
            state.worker->cancel();
        if (!state.drain)
            state.drain = spawnDetached(MainExecutor::shared(), drained(m_state));
    }

    // Drops the waiting request and any result still to come.
    void cancel() {
        assertOnMainThread();
        State& state = *m_state;
        ++state.generation;
        state.latest.reset();
        state.pending.reset();
        if (state.worker)
            state.worker->cancel();
    }

    // From an accepted request until its result is delivered or cancel() drops it.
    bool isPreparing() const {
        assertOnMainThread();
        return m_state->latest.has_value();
    }

    int startedCount() const {
        assertOnMainThread();
        return m_state->startedCount;
    }

    // Ends when the drain running now, if any, has ended; it is taken when this is called.
    Task<void> waitUntilIdle() const {
        assertOnMainThread();
        return endOf(m_state->drain);
    }

private:
    struct Request {
        Input input;
        std::uint64_t generation = 0;
    };

    struct State {
        explicit State(Prepare work)
            : prepare(std::make_shared<const Prepare>(std::move(work))) {}

        ResultHandler onResult;
        // Shared with the workers, which may outlive this state.
        const std::shared_ptr<const Prepare> prepare;
        // Wraps around; only equality with a request's generation matters.
        std::uint64_t generation = 0;
        std::optional<Input> latest;
        std::optional<Request> pending;
        std::optional<TaskHandle<PreparationResult>> worker;
        std::optional<TaskHandle<void>> drain;
        int startedCount = 0;
    };

    struct Started {
        Request request;
        TaskHandle<PreparationResult> worker;
    };

    static Task<PreparationResult> prepared(std::shared_ptr<const Prepare> prepare, Input input) {
        try {
            checkCancellation();
            Output output = (*prepare)(input);
            // Overtaken while preparing: the output is stale.
            checkCancellation();
            co_return PreparationResult(std::move(output));
        } catch (...) {
            co_return failure(std::current_exception());
        }
    }

    // The drain holds the state weakly across each wait, so an owner that goes away ends it.
    static Task<void> drained(std::weak_ptr<State> weakState) {
        while (std::optional<Started> started = startNext(weakState)) {
            const PreparationResult result = co_await started->worker.valueOnceEnded();
            deliver(weakState, started->request, result);
        }
    }

    static std::optional<Started> startNext(const std::weak_ptr<State>& weakState) {
        const std::shared_ptr<State> state = weakState.lock();
        if (!state)
            return std::nullopt;
        if (!state->pending) {
            state->drain.reset();
            return std::nullopt;
        }
        Request request = std::move(*state->pending);
        state->pending.reset();
        ++state->startedCount;
        state->worker =
            spawnDetached(ThreadPool::shared(), prepared(state->prepare, request.input));
        return Started{std::move(request), *state->worker};
    }

    static void deliver(const std::weak_ptr<State>& weakState, const Request& request,
                        const PreparationResult& result) {
        const std::shared_ptr<State> state = weakState.lock();
        if (!state)
            return;
        state->worker.reset();
        if (state->generation != request.generation)
            return;
        state->latest.reset();
        // A copy: the handler may replace itself.
        if (const ResultHandler onResult = state->onResult)
            onResult(request.input, result);
    }

    static Task<void> endOf(std::optional<TaskHandle<void>> drain) {
        if (drain)
            co_await drain->valueOnceEnded();
    }

    std::shared_ptr<State> m_state;
};

} // namespace vistrel
