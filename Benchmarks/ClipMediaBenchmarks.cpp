// Clip media beside their yardsticks, on the same files in the same run: the digest of 1 GiB
// beside sha256sum, a 10 s MP4 cut of a 1080p clip beside the ffmpeg command that makes the
// same cut with the same encoder settings, and a 10 s GIF at 960 beside ffmpeg's two-pass
// palette filter (with the files' sizes and their PSNR against the source frames).

#include "ClipBenchmarkFiles.h"

#include "VistrelKit/Clips/ClipMP4Encoder.h"
#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

// 12 s of 1080p at 30 frames a second with sound, as a recording would be.
const QString& recording() {
    static const QString path = [] {
        const QString file = workFolder() + QStringLiteral("/recording-1080p.mp4");
        if (!QFile::exists(file))
            runTool(QStringLiteral("ffmpeg"), {"-loglevel",
                                               "error",
                                               "-y",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "testsrc2=size=1920x1080:rate=30:duration=12",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "sine=frequency=440:sample_rate=48000:duration=12",
                                               "-c:v",
                                               "libx264",
                                               "-preset",
                                               "veryfast",
                                               "-pix_fmt",
                                               "yuv420p",
                                               "-c:a",
                                               "aac",
                                               file});
        return file;
    }();
    return path;
}

ClipSnapshot recordingClip() {
    ClipDocument document = ClipDocument::created({QUuid::createUuid(), QStringLiteral("Benchmark"),
                                                   PixelSize{1920, 1080}, ClipTime::fromSeconds(12),
                                                   QStringLiteral("0c").repeated(32), false, true});
    document.range = {ClipTime::fromSeconds(1), ClipTime::fromSeconds(11)};
    return {document, QUrl::fromLocalFile(recording())};
}

// Exports through a cache that is cleared each time, so every iteration encodes.
void exportEach(benchmark::State& state, ClipExportOptions options, const QString& output) {
    const ClipSnapshot clip = recordingClip();
    ClipMedia media{ClipExportCache(workFolder() + QStringLiteral("/cache"))};
    for (auto _ : state) {
        media.clearExportCache();
        const auto exported =
            runUntilComplete(media.exportClip(clip, options, QUrl::fromLocalFile(output)));
        if (!exported)
            state.SkipWithError(errorDescription(exported.error()).toStdString().c_str());
    }
    state.counters["bytes"] = double(QFileInfo(output).size());
}

// How the source frames are made RGB at the GIF's size for the comparison. Faithful: at full
// size with full chroma, then scaled, as neither GIF makes them. Packed: swscale's default
// conversion straight to packed RGB at 960 px, which is ffmpeg's own GIF path and scores
// agreement with it more than fidelity (its chroma is halved across).
constexpr const char* faithfulSourceFrames =
    "scale=flags=bicubic+accurate_rnd+full_chroma_int+full_chroma_inp,format=rgb24,"
    "scale=960:540:flags=bicubic";
constexpr const char* packedSourceFrames = "scale=960:540";

// PSNR of a GIF against the source frames it shows, decoded and compared by ffmpeg. Ours shows
// the frame on screen at each tenth (fps rounding up); ffmpeg's own filter, rounding to the
// nearest, takes the last frame within half a tenth after it.
double gifPSNR(const QString& gif, const char* rounding, const char* sourceFrames) {
    const QString filter = QStringLiteral("[1:v]fps=10:round=%1,%2,format=rgb24[source];"
                                          "[0:v]format=rgb24[gif];[gif][source]psnr")
                               .arg(QLatin1String(rounding), QLatin1String(sourceFrames));
    const QString log = runTool(
        QStringLiteral("ffmpeg"),
        {"-i", gif, "-ss", "1", "-t", "10", "-i", recording(), "-lavfi", filter, "-f", "null", "-"},
        true);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("average:([0-9.]+)")).match(log);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

void countGifPSNR(benchmark::State& state, const QString& gif, const char* rounding) {
    state.counters["psnr"] = gifPSNR(gif, rounding, faithfulSourceFrames);
    state.counters["psnrPacked"] = gifPSNR(gif, rounding, packedSourceFrames);
}

void digestGibibyte(benchmark::State& state) {
    const QUrl file = QUrl::fromLocalFile(gibibyteFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(runUntilComplete(ClipMedia::digest(file)));
}
BENCHMARK(digestGibibyte)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: coreutils on the same file.
void digestGibibyteWithSha256sum(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool(QStringLiteral("sha256sum"), {gibibyteFile()}));
}
BENCHMARK(digestGibibyteWithSha256sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void exportTenSecondsOfMP4(benchmark::State& state) {
    exportEach(state, {ClipFormat::mp4, 960}, workFolder() + QStringLiteral("/ours.mp4"));
}
BENCHMARK(exportTenSecondsOfMP4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The yardstick: ffmpeg making the same cut with the same encoder settings.
void exportTenSecondsOfMP4WithFFmpeg(benchmark::State& state) {
    const QString output = workFolder() + QStringLiteral("/ffmpeg.mp4");
    for (auto _ : state)
        runTool(QStringLiteral("ffmpeg"), {"-loglevel",
                                           "error",
                                           "-y",
                                           "-ss",
                                           "1",
                                           "-i",
                                           recording(),
                                           "-t",
                                           "10",
                                           "-c:v",
                                           "libx264",
                                           "-preset",
                                           ClipMP4Encoder::preset,
                                           "-crf",
                                           ClipMP4Encoder::constantRateFactor,
                                           "-c:a",
                                           "aac",
                                           "-b:a",
                                           QString::number(ClipMP4Encoder::audioBitRate),
                                           "-movflags",
                                           "+faststart",
                                           output});
    state.counters["bytes"] = double(QFileInfo(output).size());
}
BENCHMARK(exportTenSecondsOfMP4WithFFmpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void exportTenSecondsOfGIF(benchmark::State& state) {
    const QString output = workFolder() + QStringLiteral("/ours.gif");
    exportEach(state, {ClipFormat::gif, 960}, output);
    countGifPSNR(state, output, "up");
}
BENCHMARK(exportTenSecondsOfGIF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The yardstick: ffmpeg's two-pass palette GIF of the same range.
void exportTenSecondsOfGIFWithFFmpeg(benchmark::State& state) {
    const QString output = workFolder() + QStringLiteral("/ffmpeg.gif");
    for (auto _ : state)
        runTool(QStringLiteral("ffmpeg"),
                {"-loglevel", "error", "-y", "-ss", "1", "-i", recording(), "-t", "10", "-vf",
                 "fps=10,scale=960:-1,split[a][b];[a]palettegen[p];[b][p]paletteuse", output});
    state.counters["bytes"] = double(QFileInfo(output).size());
    countGifPSNR(state, output, "near");
}
BENCHMARK(exportTenSecondsOfGIFWithFFmpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
