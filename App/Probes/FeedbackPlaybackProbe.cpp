#include "App/Probes/FeedbackPlaybackProbe.h"

#include "App/Shell/ActivationPolicy.h"
#include "App/Sound/ProductFeedback.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Runtime/Executor.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <vector>

namespace vistrel {

namespace {

using namespace std::chrono_literals;

// A manual clock the queue reads on its own thread.
class ProbeClock {
public:
    double now() const {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }
    void advance(double seconds) {
        const std::lock_guard lock(m_mutex);
        m_value += seconds;
    }
    FeedbackPlaybackQueue::Clock reader() const {
        return [this] { return now(); };
    }

private:
    mutable std::mutex m_mutex;
    double m_value = 100.0;
};

// What a fake backend saw, read by the probe while the backend lives on the queue's thread.
struct BackendLog {
    mutable std::mutex mutex;
    // Holds the first preparation until released; absent for a backend that is never held.
    std::unique_ptr<std::counting_semaphore<>> gate;
    bool entering = false;
    int played = 0;
    int prepared = 0;
    int stopped = 0;
    int loaded = 0;
    int mainThreadCalls = 0;

    template <class F>
    auto read(F reader) const {
        const std::lock_guard lock(mutex);
        return reader(*this);
    }
    void release() {
        if (gate)
            gate->release();
    }
};

bool onMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

class ProbeBackend final : public FeedbackAudioBackend {
public:
    explicit ProbeBackend(std::shared_ptr<BackendLog> log)
        : m_log(std::move(log)) {}

    void preload() override {
        const std::lock_guard lock(m_log->mutex);
        ++(onMainThread() ? m_log->mainThreadCalls : m_log->loaded);
    }
    bool prepare(FeedbackCue) override {
        bool first = false;
        {
            const std::lock_guard lock(m_log->mutex);
            if (onMainThread())
                ++m_log->mainThreadCalls;
            first = m_log->prepared++ == 0;
            m_log->entering = true;
        }
        if (first && m_log->gate)
            (void)m_log->gate->try_acquire_for(5s);
        return true;
    }
    bool isPlaying() const override {
        const std::lock_guard lock(m_log->mutex);
        if (onMainThread())
            ++m_log->mainThreadCalls;
        return false;
    }
    bool play(const FeedbackPlaybackRequest&) override {
        const std::lock_guard lock(m_log->mutex);
        if (onMainThread())
            ++m_log->mainThreadCalls;
        ++m_log->played;
        return true;
    }
    void stop() override {
        const std::lock_guard lock(m_log->mutex);
        ++(onMainThread() ? m_log->mainThreadCalls : m_log->stopped);
    }

private:
    std::shared_ptr<BackendLog> m_log;
};

// Ends a run at its first broken rule; the message is the failure's description.
struct ProbeStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One queue over a fake backend and, unless it reads the real uptime, a manual clock.
struct QueueUnderTest {
    std::shared_ptr<BackendLog> log = std::make_shared<BackendLog>();
    ProbeClock clock;
    std::unique_ptr<FeedbackPlaybackQueue> queue;

    QueueUnderTest(bool held, bool manualClock) {
        if (held)
            log->gate = std::make_unique<std::counting_semaphore<>>(0);
        queue = std::make_unique<FeedbackPlaybackQueue>(
            [log = log] { return std::make_unique<ProbeBackend>(log); },
            manualClock ? clock.reader() : FeedbackPlaybackQueue::Clock{});
    }
    FeedbackPlaybackRequest request() const { return {FeedbackCue::click, clock.now(), 0.18f, 0}; }
};

class FeedbackProbeRun {
public:
    ~FeedbackProbeRun() { releaseGates(); }

    Task<Json> run(const QString& bundleIdentifier) {
        try {
            check("private_identity", bundleIdentifier.startsWith("app.ombrix.mac.probe."));
            check("inactive_invisible", ActivationPolicy::shared().isHiddenRun());
            co_await coldPreparation();
            co_await disableAndEnable();
            co_await burst();
            co_await preloadOnly();
            productionPolicy();
        } catch (const ProbeStop& stop) {
            releaseGates();
            co_return Json{{"passed", false},
                           {"checks", m_checks},
                           {"failure", stop.what()},
                           {"audio_playback", false}};
        }
        co_return Json{{"passed", true},
                       {"checks", m_checks},
                       {"check_count", m_checks.size()},
                       {"audio_playback", false},
                       {"scope", "Injected clock/backend with blocked synchronous preparation, "
                                 "latest-only bounded queue, disable/re-enable, stale cue "
                                 "rejection and production suppression. No real players, "
                                 "hardware, views, global keys or capture."}};
    }

private:
    void check(const char* name, bool held) {
        m_checks[name] = held;
        if (!held)
            throw ProbeStop(name);
    }

    QueueUnderTest& makeQueue(bool held, bool manualClock = true) {
        m_queues.push_back(std::make_unique<QueueUnderTest>(held, manualClock));
        return *m_queues.back();
    }

    void releaseGates() {
        for (const auto& queue : m_queues)
            queue->log->release();
    }

    // The queue's thread is inside its first preparation once this returns.
    static Task<void> waitForEntry(const BackendLog& log) {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (!log.read([](const BackendLog& l) { return l.entering; })) {
            if (std::chrono::steady_clock::now() > deadline)
                throw ProbeStop("Injected backend did not enter");
            co_await MonotonicClock::shared().sleep(1ms);
        }
    }

    Task<void> coldPreparation() {
        QueueUnderTest& cold = makeQueue(true);
        cold.queue->preload();
        cold.queue->enqueue(cold.request());
        co_await waitForEntry(*cold.log);
        int progressed = 0;
        co_await [&]() -> Task<void> {
            co_await yieldNow();
            ++progressed;
        }();
        check("main_actor_progress_while_audio_preparation_blocked",
              progressed == 1 && cold.log->read([](const BackendLog& l) { return l.played; }) == 0);
        cold.clock.advance(3.0);
        cold.log->release();
        co_await cold.queue->flush();
        check("cold_preparation_discards_late_cue", cold.log->read([](const BackendLog& l) {
            return l.played;
        }) == 0 && cold.queue->state().dropped == 1);
        check("all_audio_calls_off_main",
              cold.log->read([](const BackendLog& l) { return l.mainThreadCalls; }) == 0);
    }

    Task<void> disableAndEnable() {
        QueueUnderTest& toggled = makeQueue(true);
        toggled.queue->enqueue(toggled.request());
        co_await waitForEntry(*toggled.log);
        toggled.queue->setEnabled(false);
        toggled.log->release();
        co_await toggled.queue->flush();
        check(
            "disable_during_prepare_revokes_pending_playback",
            toggled.log->read([](const BackendLog& l) { return l.played == 0 && l.stopped == 1; }));
        toggled.queue->setEnabled(true);
        toggled.queue->enqueue(toggled.request());
        co_await toggled.queue->flush();
        check("reenable_accepts_fresh_cue",
              toggled.log->read([](const BackendLog& l) { return l.played; }) == 1);
    }

    Task<void> burst() {
        QueueUnderTest& busy = makeQueue(true);
        busy.queue->enqueue(busy.request());
        co_await waitForEntry(*busy.log);
        for (int index = 0; index < 1'000; ++index)
            busy.queue->enqueue(busy.request());
        check("burst_has_one_pending_request", busy.queue->state().hasPending);
        busy.clock.advance(3.0);
        busy.log->release();
        co_await busy.queue->flush();
        check("burst_does_not_replay_stale_backlog", busy.log->read([](const BackendLog& l) {
            return l.played;
        }) == 0 && !busy.queue->state().hasPending);
    }

    Task<void> preloadOnly() {
        QueueUnderTest& loading = makeQueue(false, false);
        loading.queue->preload();
        co_await loading.queue->flush();
        check("preload_does_not_prepare_or_play_hardware",
              loading.log->read([](const BackendLog& l) {
                  return l.loaded == 1 && l.prepared == 0 && l.played == 0;
              }));
    }

    void productionPolicy() {
        const int before = ProductFeedback::submittedRequestCount();
        ProductFeedback::prepare();
        ProductFeedback::raise(ProductFeedback::Event::captureEntered);
        ProductFeedback::raise(ProductFeedback::Event::saved);
        check("production_probe_policy_suppresses_audio",
              ProductFeedback::submittedRequestCount() == before);
    }

    Json m_checks = Json::object();
    std::vector<std::unique_ptr<QueueUnderTest>> m_queues;
};

} // namespace

Task<Json> FeedbackPlaybackProbe::run(QString bundleIdentifier) {
    FeedbackProbeRun probe;
    co_return co_await probe.run(bundleIdentifier);
}

} // namespace vistrel
