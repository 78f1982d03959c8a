#include "App/Capture/Overlay/SelectionView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace vistrel {
namespace {

// A busy 2560 by 1440 display image, so the frozen layer costs what a real one does.
QImage displayImage() {
    QImage image(2560, 1440, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 2560, 1440);
    gradient.setColorAt(0, QColor(30, 60, 110));
    gradient.setColorAt(1, QColor(150, 90, 140));
    painter.fillRect(image.rect(), gradient);
    for (int line = 0; line < 140; ++line)
        painter.fillRect(QRect(40 + (line * 97) % 1800, 10 * line, 600, 6), QColor(230, 230, 235));
    return image;
}

struct DraggingOverlay {
    DraggingOverlay()
        : view(displayImage(), Rect(0, 0, 2560, 1440), 1, std::nullopt, CaptureMode::region, {},
               1440) {
        view.setLoupeEnabledOverride(true);
        view.show();
        view.prepareChrome();
        QApplication::processEvents();
        send(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton);
        send(QEvent::MouseMove, {1400, 900}, Qt::LeftButton);
        paint();
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    // Paints what the last events left dirty and hands it to the window system.
    void paint() {
        QEvent request(QEvent::UpdateRequest);
        QApplication::sendEvent(&view, &request);
    }

    SelectionView view;
};

constexpr double frameBudgetSeconds = 1.0 / 60;

// The yardstick is one frame at 60 Hz: "frames" is the share of it one step takes, in real
// time.
void reportFrameShare(benchmark::State& state) {
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frameBudgetSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One pointer step of a drag, from the event to the painted frame: dimming, border, corners,
// size badge and loupe, only where they changed.
void BM_OverlayDragStep(benchmark::State& state) {
    DraggingOverlay overlay;
    int step = 0;
    for (auto _ : state) {
        const double offset = (step++ % 40) * 3;
        overlay.send(QEvent::MouseMove, {1400 + offset, 900 + offset / 2}, Qt::LeftButton);
        overlay.paint();
    }
    reportFrameShare(state);
}
BENCHMARK(BM_OverlayDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame painted whole: what repainting only the changed area saves.
void BM_OverlayFullFrame(benchmark::State& state) {
    DraggingOverlay overlay;
    for (auto _ : state)
        overlay.view.repaint();
    reportFrameShare(state);
}
BENCHMARK(BM_OverlayFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vistrel
