#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Foundation/Json.h"

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

ShotDocument documentWith(int annotationCount) {
    ShotDocument document =
        ShotDocument::make(QUuid::createUuid(), QStringLiteral("Benchmark"), PixelSize{3840, 2160});
    for (int index = 0; index < annotationCount; ++index) {
        Annotation arrow(AnnotationKind::arrow);
        arrow.points = {{double(index), 10}, {double(index) + 200, 300}};
        arrow.lineWidth = 4;
        document.edits.annotations.push_back(arrow);
    }
    return document;
}

// A checkpoint encodes the whole document on every edit.
void encodeDocument(benchmark::State& state) {
    const ShotDocument document = documentWith(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonText::serialize(document.toJson()));
}
BENCHMARK(encodeDocument)->Arg(10)->Arg(1000);

void decodeDocument(benchmark::State& state) {
    const QByteArray text =
        JsonText::serialize(documentWith(static_cast<int>(state.range(0))).toJson()).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(ShotDocument::fromJson(JsonText::parseOrdered(text).value()));
}
BENCHMARK(decodeDocument)->Arg(10)->Arg(1000);

// The editor hit-tests every annotation under the pointer on each move.
void hitTestArrows(benchmark::State& state) {
    const ShotDocument document = documentWith(1000);
    for (auto _ : state)
        for (const Annotation& annotation : document.edits.annotations)
            benchmark::DoNotOptimize(
                AnnotationGeometry::hitTest(annotation, PixelPoint{500, 500}, 4));
}
BENCHMARK(hitTestArrows);

} // namespace
