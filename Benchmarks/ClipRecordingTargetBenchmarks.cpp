// The target check a recording makes every second, on an X display with 200 client windows:
//     scripts/with-xvfb env QT_QPA_PLATFORM=xcb VistrelBenchmarks --benchmark_filter=Target
// beside the one property read it cannot do without (the window manager's stacking list).
// Without an X display they report why and measure nothing.

#include "App/Recording/ClipRecordingTargetEnvironment.h"
#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

using namespace vistrel;

namespace {

constexpr int clientWindows = 200;

xcb_atom_t internedAtom(xcb_connection_t* xcb, const char* name) {
    auto* reply =
        xcb_intern_atom_reply(xcb, xcb_intern_atom(xcb, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// 200 mapped windows of another process, listed on the root the way a window manager lists
// its clients. Kept for the whole run.
struct ClientWindows {
    xcb_connection_t* xcb = xcb_connect(nullptr, nullptr);
    std::vector<xcb_window_t> windows;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    xcb_atom_t stacking = internedAtom(xcb, "_NET_CLIENT_LIST_STACKING");

    ClientWindows() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
        const xcb_atom_t pidAtom = internedAtom(xcb, "_NET_WM_PID");
        const std::uint32_t pid = std::uint32_t(getpid()) + 1;
        for (int index = 0; index < clientWindows; ++index) {
            const xcb_window_t window = xcb_generate_id(xcb);
            const std::uint32_t background[] = {screen->white_pixel};
            xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window, root, int16_t(index * 7 % 1600),
                              int16_t(index * 5 % 800), 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, XCB_CW_BACK_PIXEL, background);
            xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32,
                                1, &pid);
            xcb_map_window(xcb, window);
            windows.push_back(window);
        }
        xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, root, stacking, XCB_ATOM_WINDOW, 32,
                            std::uint32_t(windows.size()), windows.data());
        std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    }

    static ClientWindows& shared() {
        static ClientWindows clients;
        return clients;
    }
};

bool runsOnXDisplay() {
    return QGuiApplication::platformName() == "xcb";
}

// One check of a window target in the middle of the stacking order.
void windowTargetAvailable(benchmark::State& state) {
    if (!runsOnXDisplay())
        return state.SkipWithError("needs an X display");
    const ClientWindows& clients = ClientWindows::shared();
    X11ScreenCapture capture;
    const ClipRecordingTargetEnvironment environment =
        ClipRecordingTargetEnvironment::system(capture);
    ClipCaptureTarget target;
    target.sourceRect = Rect(0, 0, 200, 150);
    target.pixelSize = {200, 150};
    target.windowID = clients.windows[clientWindows / 2];
    target.windowOwnerPID = std::int32_t(getpid()) + 1;
    if (!runUntilComplete(environment.targetMatches(target)))
        return state.SkipWithError("the window target does not match");
    for (auto _ : state)
        benchmark::DoNotOptimize(runUntilComplete(environment.targetMatches(target)));
    state.SetLabel("200 client windows; target: within 3x of the stacking read and under 2 ms");
}
BENCHMARK(windowTargetAvailable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The yardstick: one round trip that reads the stacking list of 200 windows.
void bareStackingPropertyRead(benchmark::State& state) {
    if (!runsOnXDisplay())
        return state.SkipWithError("needs an X display");
    const ClientWindows& clients = ClientWindows::shared();
    for (auto _ : state) {
        auto* reply =
            xcb_get_property_reply(clients.xcb,
                                   xcb_get_property(clients.xcb, 0, clients.root, clients.stacking,
                                                    XCB_ATOM_WINDOW, 0, clientWindows),
                                   nullptr);
        benchmark::DoNotOptimize(reply);
        std::free(reply);
    }
}
BENCHMARK(bareStackingPropertyRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
