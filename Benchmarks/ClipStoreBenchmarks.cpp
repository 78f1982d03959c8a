// The clip store beside its yardsticks, in the same run: a checkpoint beside one atomic write
// of the same manifest bytes, a presentation scan of 10,000 clips with a warm manifest cache
// beside reading their 20,000 manifest files, and the adoption of a 1 GiB recording beside cp
// and sha256sum of it. The adoption's inspector is a fixed one: decoding a first and a last
// frame costs the same for any size, and the yardstick decodes nothing.

#include "ClipBenchmarkFiles.h"

#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

constexpr int scannedClips = 10'000;

ClipStoreOptions fixedInspection() {
    ClipStoreOptions options;
    options.adoptionInspector = [](QUrl) -> Task<Result<ClipMediaInfo, ClipMediaError>> {
        co_return ClipMediaInfo{.duration = {600000, 60000}, .pixelSize = {1920, 1080}};
    };
    return options;
}

ClipDocument benchmarkClip() {
    return ClipDocument::created(
        {.id = QUuid::createUuid(),
         .title = QStringLiteral("Recording 2024-05-01 at 10.42.17"),
         .pixelSize = {1920, 1080},
         .duration = {600000, 60000},
         .sourceDigest = QString::fromLatin1(
             QCryptographicHash::hash("movie", QCryptographicHash::Sha256).toHex())});
}

// A store whose clips each hold both manifests, written by one checkpoint each.
std::shared_ptr<ClipStore> storeOfClips(const QString& root, int count) {
    const auto store = ClipStore::make(root, fixedInspection()).value();
    for (int index = 0; index < count; ++index) {
        ClipDocument document = benchmarkClip();
        const QString folder = root + QLatin1Char('/') + ClipStore::folderName(document.id);
        QDir().mkpath(folder);
        (void)FileIO::writeNew(folder + QStringLiteral("/clip.json"), document.encoded().value());
        document.title += QStringLiteral(" (renamed)");
        (void)runUntilComplete(store->checkpoint(document));
    }
    return store;
}

void checkpointClip(benchmark::State& state) {
    QTemporaryDir folder(workFolder() + QStringLiteral("/checkpoint-XXXXXX"));
    const auto store = storeOfClips(folder.path(), 1);
    ClipDocument document = runUntilComplete(store->scan())->documents.front();
    for (auto _ : state) {
        ++document.revision;
        if (!runUntilComplete(store->checkpoint(document)))
            state.SkipWithError("checkpoint failed");
    }
}
BENCHMARK(checkpointClip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The yardstick: one atomic write of a manifest of the same size.
void atomicWriteOfManifest(benchmark::State& state) {
    QTemporaryDir folder(workFolder() + QStringLiteral("/atomic-XXXXXX"));
    const QByteArray bytes = benchmarkClip().encoded().value();
    const QString path = folder.path() + QStringLiteral("/clip.json");
    for (auto _ : state)
        if (!FileIO::writeAtomically(path, bytes))
            state.SkipWithError("write failed");
}
BENCHMARK(atomicWriteOfManifest)->Unit(benchmark::kMicrosecond)->UseRealTime();

QTemporaryDir& scannedLibrary() {
    static QTemporaryDir folder(workFolder() + QStringLiteral("/scan-XXXXXX"));
    return folder;
}

std::shared_ptr<ClipStore> warmStore() {
    static const std::shared_ptr<ClipStore> store = [] {
        const auto made = storeOfClips(scannedLibrary().path(), scannedClips);
        (void)runUntilComplete(made->scan());
        return made;
    }();
    return store;
}

void presentationScanOfTenThousandClips(benchmark::State& state) {
    const auto store = warmStore();
    for (auto _ : state) {
        const auto scanned = runUntilComplete(store->scanForPresentation());
        if (!scanned || scanned->documents.size() != std::size_t(scannedClips))
            state.SkipWithError("unexpected scan");
    }
}
BENCHMARK(presentationScanOfTenThousandClips)->Unit(benchmark::kMillisecond)->UseRealTime();

void scanOfTenThousandClips(benchmark::State& state) {
    const auto store = warmStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(runUntilComplete(store->scan()));
}
BENCHMARK(scanOfTenThousandClips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same 20,000 manifest files read whole, nothing decoded.
void readTwentyThousandManifests(benchmark::State& state) {
    warmStore();
    const QString root = scannedLibrary().path();
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& folder : folders)
            for (const char* name : {"/clip.json", "/clip.previous.json"})
                bytes += FileIO::readBounded(root + QLatin1Char('/') + folder + QLatin1String(name),
                                             ClipStore::maximumManifestBytes)
                             ->size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(readTwentyThousandManifests)->Unit(benchmark::kMillisecond)->UseRealTime();

void adoptGibibyteRecording(benchmark::State& state) {
    const QUrl staged = QUrl::fromLocalFile(gibibyteFile());
    QTemporaryDir folder(workFolder() + QStringLiteral("/adopt-XXXXXX"));
    const auto store = ClipStore::make(folder.path(), fixedInspection()).value();
    for (auto _ : state) {
        const auto adopted = runUntilComplete(store->adopt(staged, QStringLiteral("Big"), false));
        state.PauseTiming();
        if (!adopted)
            state.SkipWithError(errorDescription(adopted.error()).toStdString().c_str());
        else
            QDir(folder.path() + QLatin1Char('/') + ClipStore::folderName(adopted->document.id))
                .removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(adoptGibibyteRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: coreutils copy the file and hash the copy.
void copyAndHashGibibyteWithCoreutils(benchmark::State& state) {
    const QString copy = workFolder() + QStringLiteral("/gibibyte-copy.bin");
    for (auto _ : state) {
        runTool(QStringLiteral("sh"),
                {"-c", QStringLiteral("cp '%1' '%2' && sha256sum '%2'").arg(gibibyteFile(), copy)});
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(copyAndHashGibibyteWithCoreutils)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
