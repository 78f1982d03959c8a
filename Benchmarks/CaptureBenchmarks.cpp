// Capture timings on a 2560x1440 X display; run under
//     XVFB_SCREEN=2560x1440x24 scripts/with-xvfb env QT_QPA_PLATFORM=xcb VistrelBenchmarks
// Without an X display (the offscreen platform) they report why and measure nothing.

#include "App/Capture/CaptureService.h"
#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Shell/AppDelegate.h"
#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "Platform/Session/SessionEvents.h"
#include "ScreenshotFixture.h"
#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

using namespace vistrel;

namespace {

// One frame at 60 Hz, the yardstick of a grab.
constexpr double frameMilliseconds = 1000.0 / 60.0;

bool hasXDisplay() {
    return QGuiApplication::platformName() == "xcb";
}

// Shows a realistic desktop on the root window, so that encoders see real content.
void paintRootOnce() {
    static bool painted = false;
    if (painted)
        return;
    painted = true;
    xcb_connection_t* xcb = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
    const QImage image =
        benchmarks::realisticScreenshot(QSize(screen->width_in_pixels, screen->height_in_pixels))
            .convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
    xcb_create_pixmap(xcb, screen->root_depth, pixmap, screen->root, image.width(), image.height());
    const xcb_gcontext_t context = xcb_generate_id(xcb);
    xcb_create_gc(xcb, context, pixmap, 0, nullptr);
    const int band = std::max(1, 65536 / image.width());
    for (int y = 0; y < image.height(); y += band) {
        const int rows = std::min(band, image.height() - y);
        xcb_put_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, image.width(), rows, 0, y, 0,
                      screen->root_depth, image.bytesPerLine() * rows, image.constScanLine(y));
    }
    xcb_change_window_attributes(xcb, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(xcb, 0, screen->root, 0, 0, 0, 0);
    xcb_free_pixmap(xcb, pixmap);
    xcb_free_gc(xcb, context);
    std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    xcb_disconnect(xcb);
}

QString outputPath(const char* name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(name);
}

// One MIT-SHM grab of the whole display into a QImage.
void displayGrab(benchmark::State& state) {
    if (!hasXDisplay())
        return state.SkipWithError("needs an X display");
    paintRootOnce();
    X11ScreenCapture screen;
    const ScreenDisplay display = screen.displays().front();
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.grabDisplayNow(display));
    state.SetLabel(QStringLiteral("%1x%2 against a frame of %3 ms")
                       .arg(display.nativeGeometry.width())
                       .arg(display.nativeGeometry.height())
                       .arg(frameMilliseconds, 0, 'f', 1)
                       .toStdString());
}
BENCHMARK(displayGrab)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole capture of the display written to a PNG file: grab, the project's encoder, write.
void displayCaptureToPngFile(benchmark::State& state) {
    if (!hasXDisplay())
        return state.SkipWithError("needs an X display");
    paintRootOnce();
    X11ScreenCapture screen;
    const ScreenDisplay display = screen.displays().front();
    const QString path = outputPath("vistrel-capture-benchmark.png");
    for (auto _ : state) {
        const QImage image = screen.grabDisplayNow(display);
        const std::optional<QByteArray> png = PngEncoder::encode(image);
        QFile file(path);
        if (!png || !file.open(QIODevice::WriteOnly) || file.write(*png) != png->size())
            return state.SkipWithError("writing the PNG failed");
    }
    QFile::remove(path);
}
BENCHMARK(displayCaptureToPngFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: scrot writing the same display to a PNG file.
void scrotToPngFile(benchmark::State& state) {
    if (!hasXDisplay())
        return state.SkipWithError("needs an X display");
    paintRootOnce();
    const QString path = outputPath("vistrel-scrot-benchmark.png");
    for (auto _ : state)
        if (QProcess::execute("scrot", {"-o", path}) != 0)
            return state.SkipWithError("scrot failed");
    QFile::remove(path);
}
BENCHMARK(scrotToPngFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A warm "ombrix://capture?mode=all" through the running shell, from the address to the
// answer, which comes once the shot's PNG and manifest read back from the store; beside
// `scrotToPngFile`.
void automationCaptureAllToDurableShot(benchmark::State& state) {
    if (!hasXDisplay())
        return state.SkipWithError("needs an X display");
    paintRootOnce();
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    AppDelegate::Environment environment = AppDelegate::Environment::production(
        std::shared_ptr<UserDefaults>(UserDefaults::inMemory()));
    environment.instanceSocket.clear();
    environment.showsTrayIcon = false;
    environment.makeHotKeys = nullptr;
    environment.makeAutomationBus = nullptr;
    environment.runAlert = [](QMessageBox&) { return 0; };
    environment.notify = [](const QString&, const QString&) {};
    AppDelegate delegate(CommandLine({"vistrel"}), std::move(environment));
    delegate.applicationDidFinishLaunching();
    const auto capture = [&] {
        const auto request = AutomationRequest::parse(u"ombrix://capture?mode=all");
        return runUntilComplete(delegate.automationRouter().execute(*request));
    };
    // Warm: the first capture loads the encoder, the fonts and the store.
    if (capture().status != AutomationResponse::Status::completed)
        return state.SkipWithError("the automation capture failed");
    for (auto _ : state) {
        const AutomationResponse answer = capture();
        if (answer.status != AutomationResponse::Status::completed)
            return state.SkipWithError(answer.message.toStdString().c_str());
    }
}
BENCHMARK(automationCaptureAllToDurableShot)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the capture request to every display's frozen image ready and the active overlay
// showing its own; beside `displayGrab`, the grab alone.
void captureRequestToFrozenImages(benchmark::State& state) {
    if (!hasXDisplay())
        return state.SkipWithError("needs an X display");
    paintRootOnce();
    SessionEvents events;
    CaptureService::Sources sources;
    sources.sessionEvents = &events;
    sources.screenCapture = std::make_shared<X11ScreenCapture>();
    CaptureRegionStore store;
    store.enabled = [] { return false; };
    store.load = [] { return std::optional<QByteArray>(); };
    store.save = [](const std::optional<QByteArray>&) {};
    sources.regionStore = store;
    CaptureService service(std::move(sources));
    const auto frozen = [&] {
        for (SelectionPanel* panel : service.overlays())
            if (panel->isKeyWindow() && panel->contentView() &&
                !panel->contentView()->image().isNull())
                return true;
        return false;
    };
    for (auto _ : state) {
        service.start({});
        runUntil(frozen);
        state.PauseTiming();
        service.cancel(CaptureService::Notify::no);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(captureRequestToFrozenImages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
