#pragma once

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QHash>
#include <QImage>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace vistrel {

struct ThumbnailStatistics {
    std::int64_t queued = 0;  // jobs waiting for a free generation
    std::int64_t running = 0; // generations started and not yet reported
    std::int64_t cachedCount = 0;
    std::int64_t cachedBytes = 0;

    bool operator==(const ThumbnailStatistics&) const = default;
};

// Thumbnails by identity, made by `generate` at most `maxConcurrent` at a time, further ones
// in arrival order. Every request for an identity being made waits for that one job; finished
// images stay in a cache bounded in bytes, least recently used out first. A cancelled caller
// ends its own wait with CancellationError; the job goes on while anyone else waits for it.
// An actor: its bookkeeping runs on its own serial executor, generation off it.
template <class Input, class Key, class Error>
class ThumbnailRequests {
public:
    using Thumbnail = Result<QImage, Error>;
    // Called from any thread; may also throw, CancellationError above all.
    using Generate = std::function<Task<Thumbnail>(Input)>;

    ThumbnailRequests(int maxConcurrent, std::int64_t byteLimit, Generate generate)
        : m_state(std::make_shared<State>(maxConcurrent, byteLimit, std::move(generate))) {}
    ThumbnailRequests(const ThumbnailRequests&) = delete;
    ThumbnailRequests& operator=(const ThumbnailRequests&) = delete;

    // The cached thumbnail, or that of the job made for the identity. Throws CancellationError
    // when the caller is cancelled, also just as a cached image is found.
    Task<Thumbnail> image(Input input, Key identity) {
        const std::shared_ptr<State> state = m_state;
        co_await resumeOn(state->executor);
        checkCancellation();
        if (const auto cached = state->cachedImage(identity)) {
            checkCancellation();
            co_return *cached;
        }
        const QUuid waiter = QUuid::createUuid();
        ParkedContinuation<Thumbnail> delivery;
        // Never touches the state from the cancelling thread: it asks the actor.
        const CancellationHandler onCancel(
            [state, waiter] { spawnDetached(state->executor, cancelWaiter(state, waiter)); });
        if (isCancelled())
            throw CancellationError();
        state->enqueue(std::move(input), std::move(identity), waiter, delivery);
        co_return co_await delivery;
    }

    Task<ThumbnailStatistics> statistics() const {
        const std::shared_ptr<State> state = m_state;
        co_await resumeOn(state->executor);
        co_return state->statistics();
    }

private:
    // How a job ended: the thumbnail or its failure, or what generating threw.
    using Delivery = std::variant<std::exception_ptr, Thumbnail>;

    struct Work {
        Key identity;
        Input input;
        std::map<QUuid, ParkedContinuation<Thumbnail>> waiters;
        std::optional<TaskHandle<void>> task;
        bool cancelled = false; // set when the last waiter has gone
    };

    struct Cached {
        QImage image;
        std::int64_t cost = 0;
        std::uint64_t access = 0;
    };

    // Everything here runs on `executor`.
    struct State : std::enable_shared_from_this<State> {
        State(int maxConcurrent, std::int64_t byteLimit, Generate generate)
            : generate(std::move(generate))
            , maxConcurrent(maxConcurrent)
            , byteLimit(byteLimit) {}

        std::optional<QImage> cachedImage(const Key& identity) {
            const auto found = cache.find(identity);
            if (found == cache.end())
                return std::nullopt;
            found->access = ++access;
            return found->image;
        }

        void enqueue(Input input, Key identity, const QUuid& waiter,
                     const ParkedContinuation<Thumbnail>& delivery) {
            for (auto& [id, work] : jobs) {
                if (!work->cancelled && work->identity == identity) {
                    work->waiters.emplace(waiter, delivery);
                    return;
                }
            }
            auto work = std::make_shared<Work>(
                Work{.identity = std::move(identity), .input = std::move(input)});
            work->waiters.emplace(waiter, delivery);
            const QUuid id = QUuid::createUuid();
            jobs.emplace(id, std::move(work));
            queue.push_back(id);
            startAvailable();
        }

        void startAvailable() {
            if (running >= maxConcurrent)
                return;
            while (!queue.empty()) {
                const QUuid id = queue.front();
                queue.pop_front();
                const auto found = jobs.find(id);
                if (found == jobs.end() || found->second->cancelled ||
                    found->second->waiters.empty())
                    continue;
                Work& work = *found->second;
                ++running;
                work.task =
                    spawnDetached(ThreadPool::shared(),
                                  generation(this->weak_from_this(), id, work.input, generate));
                if (running >= maxConcurrent)
                    return;
            }
        }

        void finished(const QUuid& id, const Delivery& delivery) {
            const auto found = jobs.find(id);
            if (found == jobs.end())
                return;
            const std::shared_ptr<Work> work = found->second;
            jobs.erase(found);
            --running;
            const auto* thumbnail = std::get_if<Thumbnail>(&delivery);
            if (!work->cancelled && !work->waiters.empty() && thumbnail && thumbnail->hasValue())
                insert(thumbnail->value(), work->identity);
            for (const auto& [waiter, continuation] : work->waiters)
                deliver(continuation, delivery);
            startAvailable();
        }

        void cancel(const QUuid& waiter) {
            const auto owner = std::find_if(jobs.begin(), jobs.end(), [&](const auto& job) {
                return job.second->waiters.contains(waiter);
            });
            if (owner == jobs.end())
                return; // already delivered
            const QUuid id = owner->first;
            Work& work = *owner->second;
            const auto continuation = work.waiters.extract(waiter);
            continuation.mapped().resumeThrowing(std::make_exception_ptr(CancellationError()));
            if (!work.waiters.empty())
                return;
            work.cancelled = true;
            if (work.task) {
                // Stays in `jobs` until its generation reports; nothing is cached then.
                work.task->cancel();
            } else {
                jobs.erase(owner);
                queue.erase(std::remove(queue.begin(), queue.end(), id), queue.end());
            }
            startAvailable();
        }

        void insert(const QImage& image, const Key& identity) {
            if (const auto former = cache.find(identity); former != cache.end()) {
                cachedBytes -= former->cost;
                cache.erase(former);
            }
            const std::int64_t cost = std::int64_t(image.bytesPerLine()) * image.height();
            if (cost > byteLimit)
                return;
            while (byteLimit - cachedBytes < cost && !cache.isEmpty())
                evictLeastRecentlyUsed();
            cache.insert(identity, Cached{.image = image, .cost = cost, .access = ++access});
            cachedBytes += cost;
        }

        void evictLeastRecentlyUsed() {
            auto oldest = cache.begin();
            for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
                if (entry->access < oldest->access)
                    oldest = entry;
            }
            cachedBytes -= oldest->cost;
            cache.erase(oldest);
        }

        ThumbnailStatistics statistics() const {
            return {.queued = static_cast<std::int64_t>(queue.size()),
                    .running = running,
                    .cachedCount = cache.size(),
                    .cachedBytes = cachedBytes};
        }

        SerialExecutor executor;
        const Generate generate;
        const int maxConcurrent;
        const std::int64_t byteLimit;
        std::map<QUuid, std::shared_ptr<Work>> jobs;
        std::deque<QUuid> queue; // not yet started, oldest first
        std::int64_t running = 0;
        QHash<Key, Cached> cache;
        std::int64_t cachedBytes = 0;
        std::uint64_t access = 0;
    };

    static void deliver(const ParkedContinuation<Thumbnail>& continuation,
                        const Delivery& delivery) {
        if (const auto* thumbnail = std::get_if<Thumbnail>(&delivery))
            continuation.resume(*thumbnail);
        else
            continuation.resumeThrowing(std::get<std::exception_ptr>(delivery));
    }

    // Holds the actor weakly: a generation that outlives it reports to no one.
    static Task<void> generation(std::weak_ptr<State> actor, QUuid id, Input input,
                                 Generate generate) {
        Delivery delivery;
        try {
            checkCancellation();
            Thumbnail thumbnail = co_await generate(std::move(input));
            // An image made while the job was cancelled is dropped.
            checkCancellation();
            delivery = std::move(thumbnail);
        } catch (...) {
            delivery = std::current_exception();
        }
        if (const auto state = actor.lock()) {
            co_await resumeOn(state->executor);
            state->finished(id, delivery);
        }
    }

    static Task<void> cancelWaiter(std::shared_ptr<State> state, QUuid waiter) {
        state->cancel(waiter);
        co_return;
    }

    std::shared_ptr<State> m_state;
};

} // namespace vistrel
