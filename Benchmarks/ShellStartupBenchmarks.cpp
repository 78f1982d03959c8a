// The shell's start-up, beside a bare Qt Widgets tray program started the same way: the time
// from starting the process until its tray icon asks to be docked, and the resident memory once
// it sits idle in the tray. Both need an X display (scripts/with-xvfb); this benchmark is its
// own tray, so the icons really dock.

#include "TrayProcess.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vistrel::benchmarks;

// One start: the time until the icon asks to dock, and the resident memory after `idleMs` in
// the tray.
struct StartFigures {
    double seconds = 0;
    long residentKilobytes = 0;
};

std::optional<StartFigures> startOnce(TrayHost& tray, const QString& name, int idleMs) {
    TrayProgram program(name);
    QElapsedTimer timer;
    timer.start();
    program.process.start();
    if (!program.process.waitForStarted(5'000) || !tray.waitForDockRequest(10'000))
        return std::nullopt;
    StartFigures figures;
    figures.seconds = double(timer.nsecsElapsed()) / 1e9;
    QThread::msleep(idleMs);
    figures.residentKilobytes = residentKilobytes(program.process.processId()).value_or(0);
    program.stop();
    return figures;
}

void runStarts(benchmark::State& state, const char* program) {
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        state.SkipWithError("needs an X display (scripts/with-xvfb)");
        return;
    }
    TrayHost tray;
    if (!tray.ready()) {
        state.SkipWithError("cannot own the tray selection");
        return;
    }
    long resident = 0;
    int starts = 0;
    for (auto _ : state) {
        const auto figures = startOnce(tray, QString::fromLatin1(program), 1'500);
        if (!figures) {
            state.SkipWithError("the tray icon never asked to dock");
            return;
        }
        state.SetIterationTime(figures->seconds);
        resident += figures->residentKilobytes;
        ++starts;
    }
    state.counters["idle_rss_kB"] = benchmark::Counter(double(resident) / std::max(starts, 1));
}

void BM_StartToTrayIcon_Vistrel(benchmark::State& state) {
    runStarts(state, "vistrel");
}
void BM_StartToTrayIcon_BareQtTray(benchmark::State& state) {
    runStarts(state, "vistrel-bare-tray");
}

} // namespace

BENCHMARK(BM_StartToTrayIcon_Vistrel)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTrayIcon_BareQtTray)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
