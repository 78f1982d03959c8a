// One overlay render of a 1920x1080 frame with 16 live rings and a badge, beside its yardstick
// in the same run: a plain memcpy of the same frame. The target is at most twice the copy.

#include "VistrelKit/RecordingMedia/RecordingOverlay.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace vistrel;

namespace {

QImage recordedFrame() {
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(qRgb(30, 60, 90));
    return frame;
}

void BM_OverlayRender16RingsAndBadge(benchmark::State& state) {
    const QImage frame = recordedFrame();
    RecordingOverlay overlay;
    for (int i = 0; i < 16; ++i)
        overlay.click(0.05 + i * 0.055, 0.2 + (i % 4) * 0.15, 100.0 + i * 0.01);
    overlay.key(RecordingOverlay::Shortcut::redo, 100.0);
    for (auto _ : state) {
        QImage drawn = overlay.render(frame, 100.3);
        benchmark::DoNotOptimize(drawn.constBits());
    }
    state.SetBytesProcessed(state.iterations() * frame.sizeInBytes());
}
BENCHMARK(BM_OverlayRender16RingsAndBadge)->Unit(benchmark::kMillisecond);

void BM_OverlayYardstickFrameMemcpy(benchmark::State& state) {
    const QImage frame = recordedFrame();
    QImage copy(frame.size(), frame.format());
    for (auto _ : state) {
        std::memcpy(copy.bits(), frame.constBits(), std::size_t(frame.sizeInBytes()));
        benchmark::DoNotOptimize(copy.bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame.sizeInBytes());
}
BENCHMARK(BM_OverlayYardstickFrameMemcpy)->Unit(benchmark::kMillisecond);

} // namespace
