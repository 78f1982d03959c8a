#include "ScreenshotFixture.h"

#include "VistrelKit/Foundation/PngEncoder.h"

#include <QBuffer>
#include <QImageWriter>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

const QImage& screenshot() {
    static const QImage image = benchmarks::realisticScreenshot(QSize(2560, 1440));
    return image;
}

QByteArray qtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Captures hold premultiplied RGBA, which Qt writes with an alpha channel; the opaque RGB32
// form shows Qt at its best (no alpha written), the size our files are held against.
void encodeScreenshotWithQt(benchmark::State& state) {
    const QImage image =
        state.range(0) ? screenshot().convertToFormat(QImage::Format_RGB32) : screenshot();
    QByteArray bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = qtPng(image));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(encodeScreenshotWithQt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void encodeScreenshot(benchmark::State& state) {
    QByteArray bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = *PngEncoder::encode(screenshot()));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(encodeScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
