#include "ScreenshotFixture.h"

#include "App/Output/ImageClipboard.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/ImageOutput/PNGFileExports.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>

using namespace vistrel;

namespace {

// A 5K capture as the shot workspace holds it: an untouched document over its source.
const RenderSnapshot& largeShotSnapshot() {
    static const RenderSnapshot shot = [] {
        const QImage image = benchmarks::realisticScreenshot(QSize(5120, 2880));
        return RenderSnapshot(ImageAsset::prepareCapture(image).value(),
                              ShotDocument::make(QUuid::createUuid(), "Shot", {5120, 2880}),
                              DocumentAssets::empty());
    }();
    return shot;
}

struct CountedRender {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    RenderCache::RenderFunction function() const {
        return [count = count](const RenderSnapshot& snapshot) {
            ++*count;
            return ImageRenderer::render(snapshot);
        };
    }
};

RenderedPNGSourcePointer freshCache(const CountedRender& render) {
    return std::make_shared<RenderCacheSource>(
        std::make_shared<RenderCache>(PNGOutputCache::shared(), render.function()));
}

void copy(ImageClipboard& clipboard, const RenderedPNGSourcePointer& cache) {
    const auto result = runUntilComplete(clipboard.copy(largeShotSnapshot(), cache, nullptr, {}));
    if (result.kind() != ClipboardCopyResult::Kind::copied)
        throw std::runtime_error("copy failed");
}

// The yardstick: Qt's own PNG writer on the same pixels.
void qtPngWriterOnTheShot(benchmark::State& state) {
    const QImage image = largeShotSnapshot().image().value();
    QByteArray bytes;
    for (auto _ : state) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(qtPngWriterOnTheShot)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new shot copied to the clipboard and then saved (argument 1; 0 copies only): one render and
// one encode through the render cache, the save reusing the copied bytes and writing the file
// atomically (flushed to disk).
void copyThenSaveNewShot(benchmark::State& state) {
    QTemporaryDir folder;
    const QUrl destination = QUrl::fromLocalFile(folder.filePath("shot.png"));
    ImageClipboard clipboard(std::make_shared<InMemoryPasteboard>());
    PNGFileExports exports;
    CountedRender render;
    for (auto _ : state) {
        const RenderedPNGSourcePointer cache = freshCache(render);
        copy(clipboard, cache);
        if (state.range(0) == 0)
            continue;
        const auto saved =
            runUntilComplete(exports.save(largeShotSnapshot(), cache, destination, nullptr, {}));
        if (!saved.isSaved())
            state.SkipWithError(saved.message().toUtf8().constData());
    }
    state.counters["renders/iteration"] = double(*render.count) / double(state.iterations());
}
BENCHMARK(copyThenSaveNewShot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copying an unchanged shot again takes the cached bytes: nothing is rendered or encoded.
void copyUnchangedShotAgain(benchmark::State& state) {
    ImageClipboard clipboard(std::make_shared<InMemoryPasteboard>());
    CountedRender render;
    const RenderedPNGSourcePointer cache = freshCache(render);
    copy(clipboard, cache);
    const int before = *render.count;
    for (auto _ : state)
        copy(clipboard, cache);
    if (*render.count != before)
        state.SkipWithError("an unchanged shot was rendered again");
    state.counters["renders"] = double(*render.count - before);
}
BENCHMARK(copyUnchangedShotAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
