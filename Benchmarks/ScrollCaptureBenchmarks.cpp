// One frame of a scrolling capture at 2560 x 1440, content moved 40 rows, beside a plain copy
// and compare of the same 14,745,600 bytes. The step (conversion, comparison and append) should
// stay within three times the copy plus compare, the comparison within 1.5 times the compare,
// and both far below the 250 ms pace of the frames.

#include "ScreenshotFixture.h"

#include "VistrelKit/ScrollCapture/ScrollAlignment.h"
#include "VistrelKit/ScrollCapture/ScrollStitcher.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace vistrel;

namespace {

constexpr int frameWidth = 2560;
constexpr int frameHeight = 1440;
constexpr int scrollStep = 40;
constexpr int scrollFrames = 64;
constexpr std::size_t frameBytes = std::size_t(frameWidth) * frameHeight * 4;

// The screen grabs of a page scrolled 40 rows at a time, as the capture layer delivers them.
const std::vector<QImage>& grabs() {
    static const std::vector<QImage> frames = [] {
        const QImage page = benchmarks::realisticScreenshot(
                                QSize(frameWidth, frameHeight + scrollStep * scrollFrames))
                                .convertToFormat(QImage::Format_RGB32);
        std::vector<QImage> made;
        for (int index = 0; index <= scrollFrames; ++index)
            made.push_back(page.copy(0, index * scrollStep, frameWidth, frameHeight));
        return made;
    }();
    return frames;
}

ScrollFrame scrollFrame(ScrollRaster raster, std::uint64_t sequence) {
    const auto identity = ScrollFrameIdentity::make(QStringLiteral("display:1"),
                                                    PixelRect{0, 0, frameWidth, frameHeight}, 1,
                                                    QStringLiteral("sRGB"));
    return *ScrollFrame::make(std::move(raster), *identity, sequence, double(sequence));
}

void scrollYardstickCopyAndCompare(benchmark::State& state) {
    std::vector<std::uint8_t> source(frameBytes, 7);
    std::vector<std::uint8_t> target(frameBytes, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), frameBytes);
        benchmark::DoNotOptimize(std::memcmp(target.data(), source.data(), frameBytes));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(scrollYardstickCopyAndCompare)->Unit(benchmark::kMillisecond)->UseRealTime();

void scrollYardstickCompare(benchmark::State& state) {
    std::vector<std::uint8_t> a(frameBytes, 7);
    std::vector<std::uint8_t> b(frameBytes, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), frameBytes));
}
BENCHMARK(scrollYardstickCompare)->Unit(benchmark::kMillisecond)->UseRealTime();

// Conversion of the grab, then the stitcher's append, which aligns it with the last frame.
void scrollFrameStep(benchmark::State& state) {
    const std::vector<QImage>& frames = grabs();
    std::optional<ScrollStitcher> stitcher;
    std::uint64_t sequence = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        if (!stitcher || next == frames.size()) {
            state.PauseTiming();
            stitcher.emplace(ScrollStitchLimits::largest());
            (void)stitcher->append(scrollFrame(*ScrollRaster::fromImage(frames[0]), sequence++));
            next = 1;
            state.ResumeTiming();
        }
        auto raster = ScrollRaster::fromImage(frames[next++]);
        const auto appended = stitcher->append(scrollFrame(std::move(raster).value(), sequence++));
        if (!appended || !appended->acceptance())
            return state.SkipWithError("the frame was not stitched");
    }
}
BENCHMARK(scrollFrameStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void scrollFrameComparison(benchmark::State& state) {
    const ScrollRaster previous = *ScrollRaster::fromImage(grabs()[0]);
    const ScrollRaster current = *ScrollRaster::fromImage(grabs()[1]);
    for (auto _ : state) {
        const ScrollAlignmentResult result = ScrollAlignment::compare(previous, current);
        if (!result.translation() || result.translation()->deltaY != scrollStep)
            return state.SkipWithError("the scroll was not found");
    }
}
BENCHMARK(scrollFrameComparison)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
