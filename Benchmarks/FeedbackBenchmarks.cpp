// The sound cues against their yardsticks: a cue raised on the main thread beside an empty
// atomic store (under 5 µs, nothing allocated on the main thread), and the delay from raising a
// cue to its play beside the player's own preparation and play (at most 1 ms more). The second
// pair plays the shipped click through the Qt Multimedia module, so it needs an audio output:
// scripts/with-xvfb gives it a null sink.

#include "ThreadAllocations.h"

#include "App/Sound/ProductFeedback.h"
#include "Platform/Audio/FeedbackAudioModule.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace vistrel {
namespace {

using Event = ProductFeedback::Event;

double elapsedSeconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Tries `attempt` until it succeeds, for up to 5 s: a player plays once its sound has loaded.
bool warmUp(const std::function<bool()>& attempt) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!attempt()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    }
    return true;
}

// The cues on over `makeBackend`, on a clock the benchmark moves on by hand, for one benchmark.
class CuesOn {
public:
    explicit CuesOn(FeedbackPlaybackQueue::BackendFactory makeBackend) {
        qunsetenv("VISTREL_DISABLE_SOUND");
        ProductFeedback::install({UserDefaults::inMemory(), [now = m_now] { return now->load(); },
                                  std::move(makeBackend)});
        ProductFeedback::prepare();
    }
    ~CuesOn() {
        ProductFeedback::install({UserDefaults::inMemory(), &FeedbackPlaybackQueue::uptime, {}});
    }

    // Past the throttle and every time limit of the queue.
    void advance() { m_now->store(m_now->load() + 1); }

private:
    std::shared_ptr<std::atomic<double>> m_now = std::make_shared<std::atomic<double>>(1000);
};

// Always sounding: an equal cue is dropped before any preparation, so the queue's thread stays
// cheap while the main thread raises cue after cue.
class SoundingBackend final : public FeedbackAudioBackend {
public:
    void preload() override {}
    bool prepare(FeedbackCue) override { return true; }
    bool isPlaying() const override { return true; }
    bool play(const FeedbackPlaybackRequest&) override { return true; }
    void stop() override {}
};

// The yardstick: the least a main-thread event handler does.
void emptyAtomicStore(benchmark::State& state) {
    std::atomic<int> flag = 0;
    int value = 0;
    for (auto _ : state)
        flag.store(++value);
    benchmark::DoNotOptimize(flag.load());
}
BENCHMARK(emptyAtomicStore);

void raiseCue(benchmark::State& state) {
    CuesOn cues([] { return std::make_unique<SoundingBackend>(); });
    cues.advance();
    ProductFeedback::raise(Event::selectedTool);
    const std::optional<std::size_t> before = benchmarks::threadAllocations();
    for (auto _ : state) {
        cues.advance();
        ProductFeedback::raise(Event::selectedTool);
    }
    const std::optional<std::size_t> after = benchmarks::threadAllocations();
    if (ProductFeedback::submittedRequestCount() != int(state.iterations()) + 1)
        state.SkipWithError("a cue was not let through");
    if (!before || !after)
        return;
    state.counters["allocations"] =
        benchmark::Counter(double(*after - *before), benchmark::Counter::kAvgIterations);
    if (*after != *before)
        state.SkipWithError("raising a cue allocated on the main thread");
}
BENCHMARK(raiseCue);

// When the player's play call returned, on the queue's thread.
class PlayTimes {
public:
    void played() {
        {
            const std::lock_guard lock(m_mutex);
            m_playedAt = std::chrono::steady_clock::now();
        }
        m_changed.notify_all();
    }
    std::optional<std::chrono::steady_clock::time_point> waitForPlay() {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_playedAt.has_value(); });
        return std::exchange(m_playedAt, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::chrono::steady_clock::time_point> m_playedAt;
};

// The shipped cues through the module, telling when each play has started.
class TimedBackend final : public FeedbackAudioBackend {
public:
    explicit TimedBackend(std::shared_ptr<PlayTimes> times)
        : m_times(std::move(times)) {}

    void preload() override { m_player->preload(); }
    bool prepare(FeedbackCue cue) override { return m_player->prepare(cue); }
    bool isPlaying() const override { return m_player->isPlaying(); }
    bool play(const FeedbackPlaybackRequest& request) override {
        const bool started = m_player->play(request);
        if (started)
            m_times->played();
        return started;
    }
    void stop() override { m_player->stop(); }

private:
    const std::shared_ptr<PlayTimes> m_times;
    const std::unique_ptr<FeedbackAudioBackend> m_player =
        FeedbackAudioModule::make(FeedbackAudioModule::shippedLocations());
};

const FeedbackPlaybackRequest silentClick{FeedbackCue::click, 0, 0.0f, 1};

// The yardstick: the player's preparation and play of the click on a thread with an event loop
// of its own, as the queue's is; the sound stopped between runs, untimed.
void playerPrepareAndPlay(benchmark::State& state) {
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    std::unique_ptr<FeedbackAudioBackend> player;
    const auto onThread = [&](const std::function<void()>& work) {
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    };
    onThread([&] {
        player = FeedbackAudioModule::make(FeedbackAudioModule::shippedLocations());
        player->preload();
    });
    const bool ready = warmUp([&] {
        bool started = false;
        onThread([&] {
            started = player->prepare(FeedbackCue::click) && player->play(silentClick);
            player->stop();
        });
        return started;
    });
    if (!ready)
        state.SkipWithError("no audio output to play on");
    bool played = true;
    for (auto _ : state) {
        double elapsed = 0;
        onThread([&] {
            const auto start = std::chrono::steady_clock::now();
            played = player->prepare(FeedbackCue::click) && player->play(silentClick) && played;
            elapsed = elapsedSeconds(std::chrono::steady_clock::now() - start);
            player->stop();
        });
        state.SetIterationTime(elapsed);
    }
    onThread([&] { player.reset(); });
    thread.quit();
    thread.wait();
    if (ready && !played)
        state.SkipWithError("a play did not start");
}
BENCHMARK(playerPrepareAndPlay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// From ProductFeedback::raise on the main thread to the player's play on the queue's thread.
// Between runs the queue is switched off and on, which stops the click, so the next cue never
// finds it still sounding.
void raiseToPlay(benchmark::State& state) {
    const auto times = std::make_shared<PlayTimes>();
    CuesOn cues([times] { return std::make_unique<TimedBackend>(times); });
    FeedbackPlaybackQueue& queue = *ProductFeedback::playback();
    const auto restart = [&] {
        queue.setEnabled(false);
        queue.setEnabled(true);
        runUntilComplete(queue.flush());
    };
    const bool ready = warmUp([&] {
        restart();
        cues.advance();
        ProductFeedback::raise(Event::copied);
        runUntilComplete(queue.flush());
        return queue.state().played > 0;
    });
    if (ready)
        (void)times->waitForPlay();
    else
        state.SkipWithError("no audio output to play on");
    bool played = true;
    for (auto _ : state) {
        restart();
        cues.advance();
        const auto start = std::chrono::steady_clock::now();
        ProductFeedback::raise(Event::copied);
        const auto playedAt = times->waitForPlay();
        played = played && playedAt;
        state.SetIterationTime(playedAt ? elapsedSeconds(*playedAt - start) : 0);
    }
    restart();
    if (ready && !played)
        state.SkipWithError("a cue did not play");
}
BENCHMARK(raiseToPlay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
} // namespace vistrel
