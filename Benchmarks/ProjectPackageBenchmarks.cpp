// Project packages beside their yardstick, in the same run: writing and reading the package of
// a 5120×2880 shot with 64 embedded pictures, beside `cp -r` of the written package and
// `sha256sum` of its files (one pass over every byte, with digests).

#include "ClipBenchmarkFiles.h"

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Projects/ProjectPackage.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

constexpr int embeddedPictures = 64;

// Pixels that compress as little as a busy screenshot: noise over a gradient.
QImage busyPicture(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / width) ^ int(random.bounded(16)), (y * 255 / height),
                           int(random.bounded(64)));
    }
    return image;
}

const RenderSnapshot& benchmarkShot() {
    static const RenderSnapshot snapshot = [] {
        ShotDocument document =
            ShotDocument::make(QUuid::createUuid(), QStringLiteral("Benchmark"), {5120, 2880});
        std::vector<DocumentAsset> pictures;
        for (int index = 0; index < embeddedPictures; ++index) {
            const QByteArray png = ImageAsset::pngData(busyPicture(256, 256, index)).value();
            pictures.push_back(DocumentAsset::make(png, QUuid::createUuid()).value());
            Annotation annotation(AnnotationKind::image);
            annotation.points = {{double(index * 70), 40}, {double(index * 70 + 64), 104}};
            annotation.lineWidth = 4;
            annotation.fontSize = 18;
            annotation.imageReference = pictures.back().reference();
            document.edits.annotations.push_back(annotation);
        }
        document.schemaVersion = std::max(document.schemaVersion, document.requiredSchemaVersion());
        const QByteArray source = ImageAsset::pngData(busyPicture(5120, 2880, 99)).value();
        return RenderSnapshot(ImageAsset::fromArchivedPngData(source, 1600).value(), document,
                              DocumentAssets::make(pictures).value());
    }();
    return snapshot;
}

QString packagePath(const QString& name) {
    return workFolder() + QLatin1Char('/') + name;
}

// One written package for the read and the yardstick.
const QString& writtenPackage() {
    static const QString path = [] {
        const QString package = packagePath(QStringLiteral("Written.vistrel"));
        QDir(package).removeRecursively();
        (void)ProjectPackage::write(benchmarkShot(), std::nullopt, QUrl::fromLocalFile(package));
        return package;
    }();
    return path;
}

void writeProjectPackage(benchmark::State& state) {
    const RenderSnapshot& snapshot = benchmarkShot();
    const QString package = packagePath(QStringLiteral("Bench.vistrel"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(package).removeRecursively();
        state.ResumeTiming();
        const auto written =
            ProjectPackage::write(snapshot, std::nullopt, QUrl::fromLocalFile(package));
        if (!written) {
            state.SkipWithError(errorDescription(written.error()).toStdString().c_str());
            break;
        }
    }
    QDir(package).removeRecursively();
}
BENCHMARK(writeProjectPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void readProjectPackage(benchmark::State& state) {
    const QUrl package = QUrl::fromLocalFile(writtenPackage());
    for (auto _ : state) {
        const auto read = ProjectPackage::read(package);
        if (!read) {
            state.SkipWithError(errorDescription(read.error()).toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(readProjectPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The yardstick: the written package copied and every file of the copy hashed.
void copyAndHashPackageWithCoreutils(benchmark::State& state) {
    const QString copy = packagePath(QStringLiteral("Copy.vistrel"));
    for (auto _ : state) {
        runTool(QStringLiteral("sh"),
                {"-c", QStringLiteral("cp -r '%1' '%2' && sha256sum '%2'/manifest.json "
                                      "'%2'/source.png '%2'/assets/*")
                           .arg(writtenPackage(), copy)});
        state.PauseTiming();
        QDir(copy).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(copyAndHashPackageWithCoreutils)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
