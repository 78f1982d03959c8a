// From outside, as a person sees it: the region hot key pressed with xdotool until the selection
// overlay is mapped on the display, for the first capture after start and the fifth. The real
// program runs in a tray of its own on the X display of scripts/with-xvfb (XVFB_SCREEN sets its
// size); each capture is cancelled with Escape before the next.

#include "TrayProcess.h"

#include <QSize>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vistrel::benchmarks;

constexpr int captureCount = 5;

void pressKey(const QString& key) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

// Maps of top-level windows, seen through the root window's structure events.
class MapWatch {
public:
    MapWatch()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_display = QSize(screen->width_in_pixels, screen->height_in_pixels);
        const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, mask);
        xcb_flush(m_connection);
        m_ready = true;
    }
    ~MapWatch() { xcb_disconnect(m_connection); }

    bool ready() const { return m_ready; }
    QSize display() const { return m_display; }

    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

    // Waits for a window that covers the display to be mapped; its seconds since `start`.
    std::optional<double> waitForOverlay(const QElapsedTimer& start, int limitMs) {
        while (start.elapsed() < limitMs) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool overlay =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    coversDisplay(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
                free(event);
                if (overlay)
                    return double(start.nsecsElapsed()) / 1e9;
            }
            QThread::usleep(200);
        }
        return std::nullopt;
    }

private:
    bool coversDisplay(xcb_window_t window) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &free);
        return geometry && geometry->width == m_display.width() &&
               geometry->height == m_display.height();
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    QSize m_display;
    bool m_ready = false;
};

void BM_HotKeyToOverlay(benchmark::State& state) {
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        state.SkipWithError("needs an X display (scripts/with-xvfb)");
        return;
    }
    TrayHost tray;
    MapWatch maps;
    if (!tray.ready() || !maps.ready()) {
        state.SkipWithError("cannot watch the X display");
        return;
    }
    double first = 0;
    double fifth = 0;
    for (auto _ : state) {
        TrayProgram program(QStringLiteral("vistrel"));
        program.process.start();
        if (!program.process.waitForStarted(5'000) || !tray.waitForDockRequest(10'000)) {
            state.SkipWithError("the tray icon never asked to dock");
            return;
        }
        // Idle in the tray first, as after a login.
        QThread::msleep(2'000);
        std::vector<double> seconds;
        for (int capture = 0; capture < captureCount; ++capture) {
            maps.drain();
            QElapsedTimer start;
            start.start();
            pressKey(QStringLiteral("ctrl+shift+4"));
            const auto shown = maps.waitForOverlay(start, 10'000);
            if (!shown) {
                state.SkipWithError("the overlay never appeared");
                return;
            }
            seconds.push_back(*shown);
            pressKey(QStringLiteral("Escape"));
            // The shell takes the next capture once this one has wound down.
            QThread::msleep(1'500);
        }
        program.stop();
        state.SetIterationTime(seconds.front());
        first += seconds.front();
        fifth += seconds.back();
    }
    const double runs = double(state.iterations());
    state.counters["first_ms"] = first / runs * 1e3;
    state.counters["fifth_ms"] = fifth / runs * 1e3;
    state.counters["display_width"] = maps.display().width();
    state.counters["display_height"] = maps.display().height();
}

} // namespace

BENCHMARK(BM_HotKeyToOverlay)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
