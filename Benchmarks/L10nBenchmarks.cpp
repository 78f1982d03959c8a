#include "VistrelKit/Localisation/L10n.h"

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

// Menus and labels read static texts freely: after the first read they cost no lookup.
void staticText(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::captureRegion());
}
BENCHMARK(staticText);

// A formatted text costs one table lookup and one formatting pass per call.
void formattedText(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::captureReady(1920, 1080));
}
BENCHMARK(formattedText);

} // namespace
