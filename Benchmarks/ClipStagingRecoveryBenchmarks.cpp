// Staging recovery of 20 staged 100 MB recordings beside cp and sha256sum of the same files, in
// the same run. The store's inspector is a fixed one: decoding a first and a last frame costs
// the same for any size, and the yardstick decodes nothing.

#include "ClipBenchmarkFiles.h"

#include "App/Clips/ClipStagingRecovery.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

constexpr int stagedRecordings = 20;
constexpr qint64 recordingBytes = 100 << 20;

// Twenty files of 100 MB that do not compress and differ from each other.
void writeRecordings(const QString& folder) {
    QDir().mkpath(folder);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    QRandomGenerator generator(41);
    for (int index = 0; index < stagedRecordings; ++index) {
        QFile out(folder + QLatin1Char('/') +
                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                  QStringLiteral(".mp4"));
        out.open(QIODevice::WriteOnly);
        for (qint64 written = 0; written < recordingBytes; written += chunk.size()) {
            generator.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
            out.write(chunk);
        }
    }
}

void recoverTwentyStagedRecordings(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir library(workFolder() + QStringLiteral("/recovery-XXXXXX"));
        const QString staging = library.path() + QStringLiteral("/ClipStaging");
        writeRecordings(staging);
        ClipStoreOptions options;
        options.adoptionInspector = [](QUrl) -> Task<Result<ClipMediaInfo, ClipMediaError>> {
            co_return ClipMediaInfo{.duration = {600000, 60000}, .pixelSize = {1920, 1080}};
        };
        const auto store =
            ClipStore::make(library.path() + QStringLiteral("/Clips"), std::move(options)).value();
        state.ResumeTiming();

        const auto outcome = runUntilComplete(
            ClipStagingRecovery::run(store, ClipStagingRecovery::list(staging, {}), {}));
        state.PauseTiming();
        if (outcome.error || outcome.failures > 0 || !QDir(staging).isEmpty())
            state.SkipWithError("recovery left recordings behind");
        state.ResumeTiming();
    }
}
BENCHMARK(recoverTwentyStagedRecordings)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The yardstick: coreutils copy each file and hash the copy.
void copyAndHashTwentyRecordingsWithCoreutils(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir library(workFolder() + QStringLiteral("/yardstick-XXXXXX"));
        const QString staging = library.path() + QStringLiteral("/ClipStaging");
        const QString copies = library.path() + QStringLiteral("/Copies");
        writeRecordings(staging);
        QDir().mkpath(copies);
        state.ResumeTiming();
        runTool(QStringLiteral("sh"),
                {"-c", QStringLiteral("for f in '%1'/*.mp4; do cp \"$f\" '%2'/ && sha256sum "
                                      "'%2'/\"$(basename \"$f\")\"; done")
                           .arg(staging, copies)});
    }
}
BENCHMARK(copyAndHashTwentyRecordingsWithCoreutils)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
