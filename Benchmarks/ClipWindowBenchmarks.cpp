// The clip window's trim strip: its seven thumbnails of a 60 s 1080p clip beside ffmpeg
// extracting the same seven frames at 180 × 100, and a handle drag from the pointer event to
// the painted window beside an empty repaint of the same window.

#include "App/Clips/Window/ClipTrimHandle.h"
#include "App/Clips/Window/ClipTrimTrack.h"
#include "ClipBenchmarkFiles.h"
#include "VistrelKit/Clips/ClipFrameImages.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

constexpr double clipSeconds = 60;
constexpr int thumbnails = 7;

const QString& minuteRecording() {
    static const QString path = [] {
        const QString file = workFolder() + QStringLiteral("/recording-60s-1080p.mp4");
        if (!QFile::exists(file))
            runTool(QStringLiteral("ffmpeg"),
                    {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=1920x1080:rate=30:duration=60", "-c:v", "libx264", "-preset",
                     "veryfast", "-pix_fmt", "yuv420p", file});
        return file;
    }();
    return path;
}

std::vector<ClipTime> thumbnailTimes() {
    std::vector<ClipTime> times;
    for (int i = 0; i < thumbnails; ++i)
        times.push_back(ClipTime::fromSeconds(clipSeconds * i / thumbnails));
    return times;
}

void trimThumbnailsOfAMinute(benchmark::State& state) {
    const QString movie = minuteRecording();
    const std::vector<ClipTime> times = thumbnailTimes();
    for (auto _ : state) {
        auto images = ClipFrameImages::upright(movie, times, {180, 100});
        if (!images || images->size() != thumbnails)
            state.SkipWithError("no thumbnails");
        benchmark::DoNotOptimize(images);
    }
}
BENCHMARK(trimThumbnailsOfAMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The yardstick: ffmpeg seeking to each of the same times and scaling the frame to 180 × 100.
void trimThumbnailsOfAMinuteWithFFmpeg(benchmark::State& state) {
    const QString movie = minuteRecording();
    const std::vector<ClipTime> times = thumbnailTimes();
    for (auto _ : state) {
        for (int i = 0; i < thumbnails; ++i) {
            runTool(QStringLiteral("ffmpeg"),
                    {"-loglevel", "error", "-y", "-ss", QString::number(times[i].seconds()), "-i",
                     movie, "-frames:v", "1", "-vf",
                     "scale=180:100:force_original_aspect_ratio=decrease", "-f", "rawvideo",
                     "-pix_fmt", "rgb32", workFolder() + QStringLiteral("/frame.raw")});
        }
    }
}
BENCHMARK(trimThumbnailsOfAMinuteWithFFmpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// A trim row as the window shows it, painted into an image as the back buffer would be.
struct TrimRow {
    TrimRow() {
        window.resize(560, 120);
        track = new ClipTrimTrack(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(track);
        track->setDuration(clipSeconds);
        track->setRange(10, 50);
        std::vector<QImage> images(thumbnails, QImage(178, 100, QImage::Format_RGB32));
        for (QImage& image : images)
            image.fill(Qt::darkCyan);
        track->setImages(std::move(images));
        window.show();
        QApplication::processEvents();
    }

    void paint() { window.render(&frame); }

    QWidget window;
    ClipTrimTrack* track = nullptr;
    QImage frame{560, 120, QImage::Format_ARGB32_Premultiplied};
};

void trimHandleDragToPaintedFrame(benchmark::State& state) {
    TrimRow row;
    ClipTrimHandle& handle = row.track->startHandle();
    const QPointF centre = QRectF(handle.rect()).center();
    int step = 0;
    for (auto _ : state) {
        const QPointF to = centre + QPointF((step++ % 40) - 20, 0);
        QMouseEvent move(QEvent::MouseMove, to, handle.mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&handle, &move);
        row.paint();
    }
}
BENCHMARK(trimHandleDragToPaintedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The yardstick: the same window painted again with nothing changed.
void trimRowEmptyRepaint(benchmark::State& state) {
    TrimRow row;
    for (auto _ : state)
        row.paint();
}
BENCHMARK(trimRowEmptyRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
