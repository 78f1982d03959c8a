#include "VistrelKit/Sound/FeedbackPlaybackQueue.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

namespace vistrel {

double FeedbackPlaybackQueue::uptime() {
    return double(uptimeNanoseconds()) / 1e9;
}

FeedbackPlaybackQueue::FeedbackPlaybackQueue(BackendFactory factory, Clock now)
    : m_factory(std::move(factory))
    , m_now(now ? std::move(now) : Clock(&uptime))
    , m_context(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("com.brennick.vistrel.feedback"));
    m_context->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

FeedbackPlaybackQueue::~FeedbackPlaybackQueue() {
    QMetaObject::invokeMethod(
        m_context.get(), [this] { m_backend.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void FeedbackPlaybackQueue::submit(std::function<void()> block) {
    QMetaObject::invokeMethod(m_context.get(), std::move(block), Qt::QueuedConnection);
}

void FeedbackPlaybackQueue::preload() {
    submit([this] {
        if (!m_backend)
            m_backend = m_factory();
        m_backend->preload();
    });
}

FeedbackAudioBackend& FeedbackPlaybackQueue::backend() {
    if (!m_backend) {
        m_backend = m_factory();
        m_backend->preload();
    }
    return *m_backend;
}

void FeedbackPlaybackQueue::enqueue(const FeedbackPlaybackRequest& request) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_enabled) {
            ++m_dropped;
            return;
        }
        if (m_pending) {
            ++m_dropped;
            if (request.priority < m_pending->request.priority)
                return;
        }
        m_pending = Pending{request, m_generation};
        if (std::exchange(m_scheduled, true))
            return;
    }
    submit([this] { drain(); });
}

void FeedbackPlaybackQueue::drain() {
    std::unique_lock lock(m_mutex);
    while (m_pending) {
        const Pending next = *std::exchange(m_pending, std::nullopt);
        lock.unlock();
        deliver(next);
        lock.lock();
    }
    m_scheduled = false;
}

bool FeedbackPlaybackQueue::isCurrent(std::uint64_t generation) const {
    const std::lock_guard lock(m_mutex);
    return m_enabled && m_generation == generation;
}

void FeedbackPlaybackQueue::countDropped() {
    const std::lock_guard lock(m_mutex);
    ++m_dropped;
}

void FeedbackPlaybackQueue::deliver(const Pending& pending) {
    const FeedbackPlaybackRequest& request = pending.request;
    const auto isStale = [&] { return m_now() - request.requestedAt >= staleAfter; };
    if (!isCurrent(pending.generation) || isStale())
        return countDropped();

    FeedbackAudioBackend& audio = backend();
    const bool busy = audio.isPlaying() || m_now() - m_lastOutputAt < busyAfterPlay;
    if (busy) {
        if (m_lastPriority >= request.priority)
            return countDropped();
        audio.stop();
    }

    const Performance::Token preparing = Performance::begin("FeedbackAudioPrepare");
    const bool prepared = audio.prepare(request.cue);
    Performance::end("FeedbackAudioPrepare", preparing);
    // An enable or disable during the preparation, or a slow one, makes the cue pointless.
    if (!prepared || !isCurrent(pending.generation) || isStale())
        return countDropped();

    const Performance::Token playing = Performance::begin("FeedbackAudioPlay");
    const bool started = audio.play(request);
    Performance::end("FeedbackAudioPlay", playing);
    if (!started)
        return countDropped();
    m_lastOutputAt = m_now();
    m_lastPriority = request.priority;
    const std::lock_guard lock(m_mutex);
    ++m_played;
}

void FeedbackPlaybackQueue::setEnabled(bool enabled) {
    {
        const std::lock_guard lock(m_mutex);
        m_enabled = enabled;
        ++m_generation;
        m_pending.reset();
    }
    if (!enabled)
        submit([this] {
            if (m_backend)
                m_backend->stop();
        });
}

Task<void> FeedbackPlaybackQueue::flush() {
    const ParkedContinuation<> done;
    submit([done] { done.resume(); });
    co_await done;
}

FeedbackPlaybackQueue::State FeedbackPlaybackQueue::state() const {
    const std::lock_guard lock(m_mutex);
    return {m_pending.has_value(), m_enabled, m_generation, m_played, m_dropped};
}

} // namespace vistrel
