// Guides beside their yardsticks, in the same run: the draft of a guide of 20 steps of
// 2560×1440 shots beside `cp -r` of the written package, and a 12-page PDF export beside
// `img2pdf` of the guide's own PNG pages.

#include "ClipBenchmarkFiles.h"

#include "VistrelKit/Guides/GuideExports.h"
#include "VistrelKit/Guides/GuidePackage.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

// Pixels that compress as little as a busy screenshot: noise over a gradient.
QImage busyGuideShot(int width, int height, quint32 seed) {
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

GuideSnapshot benchmarkGuide(int steps) {
    GuideResources resources;
    std::vector<GuideStep> list;
    for (int index = 0; index < steps; ++index) {
        const QByteArray png = ImageAsset::pngData(busyGuideShot(2560, 1440, index)).value();
        const QUuid resource = QUuid::createUuid();
        resources.insert(resource,
                         RenderSnapshot(ImageAsset::fromArchivedPngData(png, 1600).value(),
                                        ShotDocument::make(QUuid::createUuid(),
                                                           QStringLiteral("Shot"), {2560, 1440}),
                                        DocumentAssets()));
        list.push_back({QUuid::createUuid(), resource, QStringLiteral("Step %1").arg(index + 1),
                        QStringLiteral("Open the window\nand choose the command.")});
    }
    return GuideSnapshot::make(GuideDocument::make(QUuid::createUuid(), QStringLiteral("Benchmark"),
                                                   GuideDocument::Theme::light, list),
                               resources)
        .value();
}

const GuideSnapshot& draftGuide() {
    static const GuideSnapshot guide = benchmarkGuide(20);
    return guide;
}

const GuideSnapshot& exportGuide() {
    static const GuideSnapshot guide = benchmarkGuide(12);
    return guide;
}

QString guidePath(const QString& name) {
    return workFolder() + QLatin1Char('/') + name;
}

void writeGuideDraft(benchmark::State& state) {
    // The shots are made before the clock starts.
    const GuideSnapshot& guide = draftGuide();
    const QString package = guidePath(QStringLiteral("Draft.captureguide"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(package).removeRecursively();
        state.ResumeTiming();
        const auto written = GuidePackage::write(guide, QUrl::fromLocalFile(package));
        if (!written) {
            state.SkipWithError(errorDescription(written.error()).toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(writeGuideDraft)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: the written draft copied whole.
void copyGuideDraftWithCp(benchmark::State& state) {
    const QString package = guidePath(QStringLiteral("Draft.captureguide"));
    if (!QFileInfo::exists(package))
        (void)GuidePackage::write(draftGuide(), QUrl::fromLocalFile(package));
    const QString copy = guidePath(QStringLiteral("Copy.captureguide"));
    for (auto _ : state) {
        runTool(QStringLiteral("cp"), {QStringLiteral("-r"), package, copy});
        state.PauseTiming();
        QDir(copy).removeRecursively();
        state.ResumeTiming();
    }
    QDir(package).removeRecursively();
}
BENCHMARK(copyGuideDraftWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void exportGuidePdf(benchmark::State& state) {
    const GuideSnapshot& guide = exportGuide();
    const QString pdf = guidePath(QStringLiteral("Guide.pdf"));
    for (auto _ : state) {
        const auto written =
            GuideExports::write(guide, GuideExports::Format::pdf, QUrl::fromLocalFile(pdf));
        if (!written) {
            state.SkipWithError(errorDescription(written.error()).toStdString().c_str());
            break;
        }
    }
    QFile::remove(pdf);
}
BENCHMARK(exportGuidePdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: the guide's own PNG pages bound into a PDF by img2pdf.
void bindGuidePagesWithImg2pdf(benchmark::State& state) {
    const QString pages = guidePath(QStringLiteral("Pages"));
    QDir(pages).removeRecursively();
    (void)GuideExports::write(exportGuide(), GuideExports::Format::pngPages,
                              QUrl::fromLocalFile(pages));
    QStringList arguments;
    for (int index = 0; index < 12; ++index)
        arguments.append(pages + QLatin1Char('/') + GuideExports::pageFileName(index));
    arguments << QStringLiteral("-o") << guidePath(QStringLiteral("Pages.pdf"));
    for (auto _ : state)
        runTool(QStringLiteral("img2pdf"), arguments);
    QDir(pages).removeRecursively();
    QFile::remove(guidePath(QStringLiteral("Pages.pdf")));
}
BENCHMARK(bindGuidePagesWithImg2pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
