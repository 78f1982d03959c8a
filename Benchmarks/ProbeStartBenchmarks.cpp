// A hidden probe from start to verdict, beside a bare Qt Widgets program that prints the same
// verdict and exits, started the same way: probes run on every CI, so nothing heavy may load
// before it is used. Needs an X display (scripts/with-xvfb).

#include "TrayProcess.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vistrel::benchmarks;

void runToVerdict(benchmark::State& state, const char* name) {
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        state.SkipWithError("needs an X display (scripts/with-xvfb)");
        return;
    }
    for (auto _ : state) {
        TrayProgram program(QString::fromLatin1(name));
        QElapsedTimer timer;
        timer.start();
        program.process.setArguments({QStringLiteral("--self-test-hotkey-delivery")});
        program.process.start();
        if (!program.process.waitForFinished(30'000) || program.process.exitCode() != 0) {
            state.SkipWithError("the probe did not pass");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_StartToVerdict_HotKeyProbe(benchmark::State& state) {
    runToVerdict(state, "vistrel");
}
void BM_StartToVerdict_BareQtProgram(benchmark::State& state) {
    runToVerdict(state, "vistrel-bare-probe");
}

} // namespace

BENCHMARK(BM_StartToVerdict_HotKeyProbe)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToVerdict_BareQtProgram)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
