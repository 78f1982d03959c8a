#include "App/Editor/Canvas/EditorCanvas.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace vistrel;

namespace {

constexpr int annotationCount = 500;

// A 5K shot with 500 annotations over it, the canvas in a window-sized scroll area.
struct BusyShot {
    BusyShot() {
        QImage image(5120, 2880, QImage::Format_ARGB32);
        image.fill(QColor(200, 210, 220));
        session = std::make_shared<DocumentSession>(
            *ImageAsset::fromImage(image, QUuid::createUuid()), QStringLiteral("Benchmark"));
        EditState edits;
        for (int index = 0; index < annotationCount; ++index) {
            Annotation annotation(index % 2 ? AnnotationKind::arrow : AnnotationKind::rectangle);
            const double x = 40 + (index % 25) * 200;
            const double y = 40 + (index / 25) * 140;
            annotation.points = {{x, y}, {x + 150, y + 100}};
            annotation.lineWidth = 4;
            annotation.fontSize = 28;
            edits.annotations.push_back(annotation);
        }
        session->commit(edits);
        canvas = new EditorCanvas(session, {});
        scroll.setWidget(canvas);
        scroll.resize(1600, 1000);
        scroll.show();
        canvas->setZoom(1);
        // A window that is not exposed yet paints nothing at all.
        while (!scroll.windowHandle() || !scroll.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }

    std::shared_ptr<DocumentSession> session;
    QScrollArea scroll;
    EditorCanvas* canvas;
};

// What a display frame allows; the canvas benchmarks below should stay well under it.
void oneFrameYardstick(benchmark::State& state) {
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::microseconds(16'667));
}
BENCHMARK(oneFrameYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pointer move to finished repaint while one annotation of 500 is dragged.
void dragRepaint(benchmark::State& state) {
    BusyShot shot;
    shot.send(QEvent::MouseButtonPress, {40, 60}, Qt::LeftButton); // the first rectangle's edge
    shot.send(QEvent::MouseMove, {41, 61}, Qt::LeftButton);
    if (!shot.canvas->hasDraft()) {
        state.SkipWithError("the press did not grab the rectangle");
        return;
    }
    double offset = 0;
    for (auto _ : state) {
        offset = offset > 200 ? 0 : offset + 3;
        shot.send(QEvent::MouseMove, {40 + offset, 60 + offset / 2}, Qt::LeftButton);
        shot.canvas->repaint();
    }
    shot.send(QEvent::MouseButtonRelease, {40 + offset, 60}, Qt::NoButton);
}
BENCHMARK(dragRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The release that commits that drag, with 100 undo steps already in the history.
void commitDragWithFullHistory(benchmark::State& state) {
    BusyShot shot;
    for (int step = 0; step < 100; ++step) {
        EditState edits = shot.session->document().edits;
        edits.annotations[step].points[0].x += 1;
        shot.session->commit(edits);
    }
    const auto left = [&] { return shot.session->document().edits.annotations[0].points[0].x; };
    const double first = left();
    for (auto _ : state) {
        state.PauseTiming();
        const double x = left();
        shot.send(QEvent::MouseButtonPress, {x, 60}, Qt::LeftButton);
        shot.send(QEvent::MouseMove, {x + 2, 60}, Qt::LeftButton);
        state.ResumeTiming();
        shot.send(QEvent::MouseButtonRelease, {x + 2, 60}, Qt::NoButton);
    }
    if (left() == first)
        state.SkipWithError("the releases committed nothing");
}
BENCHMARK(commitDragWithFullHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
