// The capture effects against their yardsticks: one frame of the full-screen shrink of a
// 2560x1440 capture beside a memcpy of the image's bytes (60 Hz leaves 16.7 ms a frame), and the
// state functions sampled per frame, which must not allocate.

#include "App/Kit/Motion/PresentationLayerView.h"
#include "App/Palette/FullscreenCaptureTransition.h"
#include "VistrelKit/Palette/CaptureArrivalState.h"
#include "VistrelKit/Palette/FullscreenCaptureState.h"
#include "VistrelKit/Palette/OnboardingHeroState.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};
}

// Counts every allocation of the process, so that a benchmark can show it made none.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

using namespace vistrel;

namespace {

const Rect display(0, 0, 2560, 1440);

QImage capturedDisplay() {
    QImage image(2560, 1440, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    return image;
}

// The yardstick: copying the captured image's bytes once.
void imageMemcpy(benchmark::State& state) {
    const QImage image = capturedDisplay();
    std::vector<uchar> copy(std::size_t(image.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(copy.data(), image.constBits(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * image.sizeInBytes());
}
BENCHMARK(imageMemcpy)->Unit(benchmark::kMillisecond);

// One frame of the shrink halfway: the panel's tree painted into a display-sized buffer.
void shrinkFrame(benchmark::State& state) {
    double now = 0;
    FullscreenCaptureTransition transition(
        {.clock = [&] { return now; }, .compositing = [] { return true; }});
    const Rect compact = FullscreenCaptureState::compactFrame(display, 16.0 / 9.0);
    transition.play(capturedDisplay(), display, compact, true, [] {});
    PresentationLayerView* view = transition.view();
    if (!view) {
        state.SkipWithError("the shrink did not start");
        return;
    }
    QImage frame(2560, 1440, QImage::Format_ARGB32_Premultiplied);
    now = 0.2;
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.translate(0, frame.height());
        painter.scale(1, -1);
        view->root().paint(painter, now);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(shrinkFrame)->Unit(benchmark::kMillisecond);

// Runs `sample` per iteration and reports the allocations it made per call (0 expected).
template <class Sample>
void sampled(benchmark::State& state, Sample sample) {
    double t = 0;
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sample(t));
        t += 0.0007;
        if (t > 1.3)
            t = 0;
    }
    const std::size_t made = allocations.load() - before;
    state.counters["allocations"] =
        benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
    if (made != 0)
        state.SkipWithError("the state function allocated");
}

void arrivalState(benchmark::State& state) {
    sampled(state, [](double t) {
        return CaptureArrivalState::state(t, "snapSweep", false, false, false, true);
    });
}
BENCHMARK(arrivalState);

void arrivalEaseOut(benchmark::State& state) {
    sampled(state, [](double t) { return CaptureArrivalState::easeOut(t); });
}
BENCHMARK(arrivalEaseOut);

void fullscreenState(benchmark::State& state) {
    const Rect compact = FullscreenCaptureState::compactFrame(display, 16.0 / 9.0);
    sampled(state, [&](double t) {
        return FullscreenCaptureState::state(t, display, compact, true, false, false);
    });
}
BENCHMARK(fullscreenState);

void onboardingState(benchmark::State& state) {
    sampled(state, [](double t) { return OnboardingHeroState::state(t * 4, false); });
}
BENCHMARK(onboardingState);

} // namespace
