#include "ScreenshotFixture.h"

#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Rendering/MarkupRenderResources.h"
#include "VistrelKit/Rendering/SourceViewports.h"

#include <QBuffer>
#include <QImageWriter>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

// A 5K capture, the largest screen a shot commonly comes from.
const QImage& largeShotImage() {
    static const QImage image = benchmarks::realisticScreenshot(QSize(5120, 2880));
    return image;
}

RenderSnapshot snapshotWith(std::vector<Annotation> annotations) {
    const QImage& source = largeShotImage();
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), QStringLiteral("Benchmark"),
                                               PixelSize{source.width(), source.height()});
    document.schemaVersion = ShotDocument::currentSchemaVersion;
    document.edits.annotations = std::move(annotations);
    return RenderSnapshot(ImageAsset::fromImage(source, QUuid::createUuid()).value(), document, {});
}

Annotation spanning(AnnotationKind kind, double x, double y, double width, double height) {
    Annotation made(kind);
    made.points = {{x, y}, {x + width, y + height}};
    made.lineWidth = 4;
    made.fontSize = 28;
    return made;
}

// Two hundred annotations of the kinds people use most, spread over the shot.
std::vector<Annotation> mixedAnnotations() {
    const AnnotationKind kinds[] = {AnnotationKind::arrow,     AnnotationKind::rectangle,
                                    AnnotationKind::ellipse,   AnnotationKind::text,
                                    AnnotationKind::highlight, AnnotationKind::number,
                                    AnnotationKind::line,      AnnotationKind::pen,
                                    AnnotationKind::redact,    AnnotationKind::callout};
    std::vector<Annotation> annotations;
    for (int index = 0; index < 200; ++index) {
        const double x = 100 + (index % 20) * 240;
        const double y = 100 + (index / 20) * 270;
        Annotation annotation = spanning(kinds[index % 10], x, y, 180, 120);
        switch (annotation.kind) {
        case AnnotationKind::text:
            annotation.text = QStringLiteral("Step %1: 버튼을 누르세요").arg(index);
            break;
        case AnnotationKind::pen:
            annotation.points = {{x, y}, {x + 60, y + 100}, {x + 120, y}, {x + 180, y + 120}};
            annotation.appearance.penSmoothing = 0.7;
            break;
        case AnnotationKind::redact:
            annotation.redactionStyle =
                index % 20 == 8 ? RedactionStyle::mosaic : RedactionStyle::solid;
            break;
        case AnnotationKind::callout:
            annotation.points = {{x, y}, {x + 40, y + 40}, {x + 180, y + 110}};
            annotation.text = QStringLiteral("Callout");
            break;
        case AnnotationKind::number:
            annotation.points = {{x, y}, {x + 48, y + 48}};
            annotation.appearance.numberValue = index;
            break;
        default:
            break;
        }
        annotations.push_back(std::move(annotation));
    }
    return annotations;
}

// The yardstick: Qt's own PNG writer at its default setting on the same image.
void encodeLargeShotWithQt(benchmark::State& state) {
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(largeShotImage());
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(encodeLargeShotWithQt)->Unit(benchmark::kMillisecond)->UseRealTime();

void renderLargeShotWithMixedAnnotations(benchmark::State& state) {
    const RenderSnapshot snapshot = snapshotWith(mixedAnnotations());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageRenderer::render(snapshot));
}
BENCHMARK(renderLargeShotWithMixedAnnotations)->Unit(benchmark::kMillisecond)->UseRealTime();

void renderLargeShotWithFullBlur(benchmark::State& state) {
    Annotation blur = spanning(AnnotationKind::redact, 0, 0, 5120, 2880);
    blur.redactionStyle = RedactionStyle::blur;
    const RenderSnapshot snapshot = snapshotWith({blur});
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageRenderer::render(snapshot));
}
BENCHMARK(renderLargeShotWithFullBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

// The render with our encoder, as copy and save pay it.
void renderAndEncodeLargeShot(benchmark::State& state) {
    const RenderSnapshot snapshot = snapshotWith(mixedAnnotations());
    for (auto _ : state)
        benchmark::DoNotOptimize(PngEncoder::encode(ImageRenderer::render(snapshot).value()));
}
BENCHMARK(renderAndEncodeLargeShot)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both must grow with the covered area alone: the argument is the side of the square covered.
void blurCoveredArea(benchmark::State& state) {
    const int side = int(state.range(0));
    const QImage source = largeShotImage().copy(0, 0, side, side);
    const auto asset = ImageAsset::fromImage(source, QUuid::createUuid()).value();
    Annotation blur = spanning(AnnotationKind::redact, 0, 0, side, side);
    blur.redactionStyle = RedactionStyle::blur;
    blur.appearance.blurRadius = 24;
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkupRenderResources::prepare(*asset, {blur}, {}));
    state.SetComplexityN(std::int64_t(side) * side);
}
BENCHMARK(blurCoveredArea)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

void mosaicCoveredArea(benchmark::State& state) {
    const int side = int(state.range(0));
    const QImage source = largeShotImage().copy(0, 0, side, side);
    for (auto _ : state)
        benchmark::DoNotOptimize(SourceViewports::mosaicOverlay(source, 12));
    state.SetComplexityN(std::int64_t(side) * side);
}
BENCHMARK(mosaicCoveredArea)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

} // namespace
