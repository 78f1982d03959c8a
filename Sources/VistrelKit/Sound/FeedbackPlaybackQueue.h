#pragma once

#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Sound/FeedbackAudioBackend.h"

#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel {

// Plays the interface's sound cues without ever making its caller wait for audio. At most one
// request waits: a newer one replaces it unless the waiting one has the higher priority. A
// thread of the queue's own talks to the backend, and drops, rather than plays late, a request
// older than 0.15 s, one from before the last enable or disable, and one of no higher priority
// than the last cue while that cue still sounds or began under 0.09 s ago. Every request that
// is not played is counted. Thread-safe; a request allocates nothing on the caller's thread.
class FeedbackPlaybackQueue {
public:
    using BackendFactory = std::function<std::unique_ptr<FeedbackAudioBackend>()>;
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double staleAfter = 0.15;
    static constexpr double busyAfterPlay = 0.09;

    // What the feedback probe reads of the queue.
    struct State {
        bool hasPending = false;
        bool enabled = true;
        std::uint64_t generation = 0;
        int played = 0;
        int dropped = 0;
    };

    // The default clock: seconds since boot.
    static double uptime();

    // The factory and the clock are called on the queue's thread.
    explicit FeedbackPlaybackQueue(BackendFactory factory, Clock now = {});
    // Runs what was submitted, then destroys the backend on the queue's thread.
    ~FeedbackPlaybackQueue();

    FeedbackPlaybackQueue(const FeedbackPlaybackQueue&) = delete;
    FeedbackPlaybackQueue& operator=(const FeedbackPlaybackQueue&) = delete;

    // Creates the backend if there is none and has it load its sounds, on the queue's thread.
    void preload();
    void enqueue(const FeedbackPlaybackRequest& request);
    // Either way starts a new generation: nothing accepted before plays after. The waiting
    // request is cleared without being counted; disabling also stops what sounds.
    void setEnabled(bool enabled);
    // Ends once everything submitted to the queue's thread before the call has run.
    Task<void> flush();

    State state() const;

private:
    struct Pending {
        FeedbackPlaybackRequest request;
        std::uint64_t generation = 0;
    };

    // Runs the block on the queue's thread after everything asked for before it.
    void submit(std::function<void()> block);
    void wake();
    // On the queue's thread: the blocks and the drain, in the order they were asked for.
    void runWork();
    void drain();
    void deliver(const Pending& pending);
    bool isCurrent(std::uint64_t generation) const;
    void countDropped();
    // The backend, made and loaded at its first use.
    FeedbackAudioBackend& backend();

    const BackendFactory m_factory;
    const Clock m_now;
    QThread m_thread;
    // Lives on the queue's thread, with the notifier of `m_wake`.
    std::unique_ptr<QObject> m_context;
    // An eventfd: writing it wakes the queue's thread without allocating, as posting an event
    // would. Negative when none could be made: wakes are posted then.
    const int m_wake;
    QSocketNotifier* m_wakeNotifier = nullptr;

    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_blocks;
    // How many of `m_blocks` come before the drain asked for, when one is.
    std::optional<std::size_t> m_drainAfter;
    std::optional<Pending> m_pending;
    bool m_scheduled = false;
    bool m_enabled = true;
    std::uint64_t m_generation = 0;
    int m_played = 0;
    int m_dropped = 0;

    // Touched on the queue's thread only.
    std::unique_ptr<FeedbackAudioBackend> m_backend;
    double m_lastOutputAt = -std::numeric_limits<double>::infinity();
    int m_lastPriority = 0;
};

} // namespace vistrel
