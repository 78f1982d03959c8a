// The library window's bulk export of 200 stored 2560×1440 shots into a new folder, beside its
// yardstick: encoding the same images with PngEncoder and writing the bytes in a plain loop.
// The export adds the loads, the checks that each item is still the one chosen and the report;
// those must stay cheap beside the encoding.

#include "App/Library/RecentBulkExporter.h"
#include "ScreenshotFixture.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

constexpr int exportedShots = 200;

struct ExportLibrary {
    QTemporaryDir folder;
    std::shared_ptr<DocumentStore> store;
    std::vector<ShotDocument> shots;
    std::vector<QImage> images;
};

// Every shot a different picture, so that no encoder sees the same rows twice.
ExportLibrary& exportLibrary() {
    static ExportLibrary library = [] {
        ExportLibrary made;
        made.store = DocumentStore::make(made.folder.path() + QStringLiteral("/Documents")).value();
        const QImage desktop = realisticScreenshot({2560, 1440});
        for (int index = 0; index < exportedShots; ++index) {
            QImage image = desktop.copy();
            image.setPixel(index % 2560, index / 2560, qRgba(index, 0, 0, 255));
            const auto asset = ImageAsset::prepareCapture(image).value();
            const ShotDocument document = ShotDocument::make(
                QUuid::createUuid(), QStringLiteral("Shot %1").arg(index), asset->pixelSize());
            (void)runUntilComplete(
                made.store->checkpoint(RenderSnapshot(asset, document, DocumentAssets::empty())));
            made.shots.push_back(runUntilComplete(made.store->metadata(document.id)).value());
            made.images.push_back(std::move(image));
        }
        return made;
    }();
    return library;
}

QString freshDestination(const ExportLibrary& library, const char* name) {
    const QString path = library.folder.path() + QLatin1Char('/') + QLatin1String(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void libraryBulkExport(benchmark::State& state) {
    ExportLibrary& library = exportLibrary();
    RecentBulkExporter::Items chosen;
    std::vector<LibraryBulkExportItem> items;
    for (const ShotDocument& shot : library.shots) {
        chosen.shots.insert(shot.id, shot);
        items.push_back({.id = shot.id, .kind = LibraryMediaKind::image, .title = shot.title});
    }
    const RecentBulkExporter exporter(library.store, nullptr, nullptr, chosen);
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = freshDestination(library, "BulkExport");
        state.ResumeTiming();
        const auto report =
            runUntilComplete(LibraryBulkExports::run(items, destination, exporter.exporter()));
        if (!report || !report->failures().empty())
            state.SkipWithError("the export failed");
    }
    state.SetItemsProcessed(state.iterations() * exportedShots);
}
BENCHMARK(libraryBulkExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: the same pictures encoded and written one after another.
void plainPngWrites(benchmark::State& state) {
    ExportLibrary& library = exportLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = freshDestination(library, "PlainWrites");
        state.ResumeTiming();
        for (int index = 0; index < exportedShots; ++index) {
            const std::optional<QByteArray> png = PngEncoder::encode(library.images[index]);
            if (!png ||
                !FileIO::writeAtomically(destination + QStringLiteral("/%1.png").arg(index), *png))
                state.SkipWithError("the write failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * exportedShots);
}
BENCHMARK(plainPngWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
