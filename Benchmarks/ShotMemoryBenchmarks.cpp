// The resident memory of the real program with ten whole-display shots open, and again once they
// are closed, beside the same program idle in the tray and a bare Qt Widgets tray program. The
// shots are taken as a person takes them: the region hot key and a drag over the whole display,
// under openbox on the X display of scripts/with-xvfb. Reported as counters; the time is only
// how long the round took.

#include "TrayProcess.h"

#include <QRect>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace vistrel::benchmarks;

constexpr int shotCount = 10;

QStringList xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10'000);
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

bool waitUntil(const std::function<bool()>& done, int limitMs = 20'000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

double megabytes(long kilobytes) {
    return double(kilobytes) / 1024.0;
}

// Resident memory once it has stayed put for a moment: freed pages leave a little after.
long settledKilobytes(qint64 pid) {
    long last = -1;
    for (int round = 0; round < 20; ++round) {
        QThread::msleep(250);
        const long now = residentKilobytes(pid).value_or(0);
        if (now == last)
            break;
        last = now;
    }
    return last;
}

// The program's mapped windows and their frames. Titles are no guide: xdotool matches a name
// against every title property a window has.
std::vector<std::pair<QString, QRect>> windowsOf(qint64 pid) {
    // A pattern is needed before the chained command; every window of ours has a title.
    const QStringList lines = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid),
                                       "--name", ".", "getwindowgeometry", "--shell", "%@"});
    std::vector<std::pair<QString, QRect>> windows;
    QString window;
    QRect frame;
    for (const QString& line : lines) {
        const QString key = line.section('=', 0, 0);
        const int value = line.section('=', 1).toInt();
        if (key == u"WINDOW")
            window = line.section('=', 1);
        else if (key == u"X")
            frame.moveLeft(value);
        else if (key == u"Y")
            frame.moveTop(value);
        else if (key == u"WIDTH")
            frame.setWidth(value);
        else if (key == u"HEIGHT") {
            frame.setHeight(value);
            windows.emplace_back(window, frame);
        }
    }
    return windows;
}

// The selection overlay covers the display exactly.
bool showsOverlay(qint64 pid, QSize display) {
    const auto windows = windowsOf(pid);
    return std::any_of(windows.begin(), windows.end(),
                       [&](const auto& window) { return window.second == QRect({}, display); });
}

// A whole-display shot window is framed beyond the display.
QStringList shotWindows(qint64 pid, QSize display) {
    QStringList shots;
    for (const auto& [window, frame] : windowsOf(pid)) {
        if (frame.width() > display.width())
            shots.append(window);
    }
    return shots;
}

// A region hot key and a drag from corner to corner: one whole-display shot.
bool takeWholeDisplayShot(qint64 pid, QSize display, int shotsBefore) {
    // The shell ignores the key while the last shot is still being copied: press it again.
    bool overlay = false;
    for (int press = 0; press < 10 && !overlay; ++press) {
        xdotool({"key", "ctrl+shift+4"});
        overlay = waitUntil([&] { return showsOverlay(pid, display); }, 2'000);
    }
    if (!overlay)
        return false;
    // Mapped is not yet taking the pointer: the overlay grabs it once its first frame is up.
    QThread::msleep(500);
    const QString right = QString::number(display.width() - 1);
    const QString bottom = QString::number(display.height() - 1);
    xdotool({"mousemove", "0", "0", "mousedown", "1", "mousemove", "400", "300", "mousemove", right,
             bottom, "mouseup", "1"});
    // Done once the overlay has gone and one more shot window is up.
    return waitUntil([&] {
        return !showsOverlay(pid, display) && int(shotWindows(pid, display).size()) > shotsBefore;
    });
}

bool closeShots(qint64 pid, QSize display) {
    for (const QString& window : shotWindows(pid, display)) {
        xdotool({"windowactivate", "--sync", window, "key", "--clearmodifiers", "ctrl+w"});
        if (!waitUntil([&] { return !shotWindows(pid, display).contains(window); }))
            return false;
    }
    return true;
}

class WindowManager {
public:
    WindowManager() {
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_process.waitForStarted(5'000);
        QThread::msleep(500);
    }
    ~WindowManager() {
        m_process.terminate();
        if (!m_process.waitForFinished(3'000))
            m_process.kill();
    }

private:
    QProcess m_process;
};

void BM_TenWholeDisplayShots(benchmark::State& state) {
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        state.SkipWithError("needs an X display (scripts/with-xvfb)");
        return;
    }
    // Asked of the X server: the benchmarks' own application may be off screen.
    const QStringList geometry = xdotool({"getdisplaygeometry"}).value(0).split(' ');
    const QSize display(geometry.value(0).toInt(), geometry.value(1).toInt());
    TrayHost tray;
    if (!tray.ready() || display.isEmpty()) {
        state.SkipWithError("cannot own the tray selection");
        return;
    }
    WindowManager windowManager;
    for (auto _ : state) {
        TrayProgram bare(QStringLiteral("vistrel-bare-tray"));
        bare.process.start();
        if (!bare.process.waitForStarted(5'000) || !tray.waitForDockRequest(10'000)) {
            state.SkipWithError("the bare tray never docked");
            return;
        }
        const long bareIdle = settledKilobytes(bare.process.processId());
        bare.stop();

        TrayProgram program(QStringLiteral("vistrel"));
        program.process.start();
        if (!program.process.waitForStarted(5'000) || !tray.waitForDockRequest(10'000)) {
            state.SkipWithError("the tray icon never asked to dock");
            return;
        }
        const qint64 pid = program.process.processId();
        const long idle = settledKilobytes(pid);
        for (int shot = 0; shot < shotCount; ++shot) {
            if (!takeWholeDisplayShot(pid, display, shot)) {
                state.SkipWithError("a shot window never appeared");
                return;
            }
        }
        const long open = settledKilobytes(pid);
        if (!closeShots(pid, display)) {
            state.SkipWithError("a shot window did not close");
            return;
        }
        const long closed = settledKilobytes(pid);
        program.stop();

        const double pixelMegabytes = double(display.width()) * display.height() * 4 / 1048576.0;
        state.counters["bare_tray_idle_MB"] = megabytes(bareIdle);
        state.counters["idle_MB"] = megabytes(idle);
        state.counters["open_MB"] = megabytes(open);
        state.counters["closed_MB"] = megabytes(closed);
        state.counters["open_above_idle_per_pixel_bytes"] =
            (megabytes(open) - megabytes(idle)) / (shotCount * pixelMegabytes);
        state.counters["closed_above_idle_MB"] = megabytes(closed) - megabytes(idle);
    }
}

} // namespace

BENCHMARK(BM_TenWholeDisplayShots)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
