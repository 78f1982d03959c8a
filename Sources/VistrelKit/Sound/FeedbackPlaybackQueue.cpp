#include "VistrelKit/Sound/FeedbackPlaybackQueue.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace vistrel {

double FeedbackPlaybackQueue::uptime() {
    return double(uptimeNanoseconds()) / 1e9;
}

FeedbackPlaybackQueue::FeedbackPlaybackQueue(BackendFactory factory, Clock now)
    : m_factory(std::move(factory))
    , m_now(now ? std::move(now) : Clock(&uptime))
    , m_context(std::make_unique<QObject>())
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    m_thread.setObjectName(QStringLiteral("com.brennick.vistrel.feedback"));
    if (m_wake >= 0) {
        m_wakeNotifier = new QSocketNotifier(m_wake, QSocketNotifier::Read, m_context.get());
        // Watched from the queue's thread once there.
        m_wakeNotifier->setEnabled(false);
        QObject::connect(m_wakeNotifier, &QSocketNotifier::activated, m_context.get(),
                         [this] { runWork(); });
    }
    m_context->moveToThread(&m_thread);
    if (m_wakeNotifier)
        QMetaObject::invokeMethod(
            m_wakeNotifier, [notifier = m_wakeNotifier] { notifier->setEnabled(true); },
            Qt::QueuedConnection);
    m_thread.start(QThread::LowPriority);
}

FeedbackPlaybackQueue::~FeedbackPlaybackQueue() {
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            runWork();
            m_backend.reset();
            delete m_wakeNotifier;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    if (m_wake >= 0)
        close(m_wake);
}

void FeedbackPlaybackQueue::submit(std::function<void()> block) {
    {
        const std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
    }
    wake();
}

void FeedbackPlaybackQueue::wake() {
    if (m_wake < 0 || eventfd_write(m_wake, 1) != 0)
        QMetaObject::invokeMethod(
            m_context.get(), [this] { runWork(); }, Qt::QueuedConnection);
}

void FeedbackPlaybackQueue::runWork() {
    eventfd_t wakes = 0;
    if (m_wake >= 0)
        (void)eventfd_read(m_wake, &wakes);
    std::vector<std::function<void()>> blocks;
    std::optional<std::size_t> drainAfter;
    {
        const std::lock_guard lock(m_mutex);
        blocks.swap(m_blocks);
        drainAfter = std::exchange(m_drainAfter, std::nullopt);
    }
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        if (drainAfter == index)
            drain();
        blocks[index]();
    }
    if (drainAfter == blocks.size())
        drain();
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
        m_drainAfter = m_blocks.size();
    }
    wake();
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
