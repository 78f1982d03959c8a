// The guide window over a guide of 64 steps: selecting the next step, from the click until its
// page is drawn in the preview, beside rendering that one page alone; and one key typed into a
// step's body, until the window has handled it.

#include "App/Guides/GuideController.h"
#include "App/Guides/GuideStepList.h"
#include "App/Output/PreviewImageView.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/Guides/GuideRenderer.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vistrel;

namespace {

constexpr int guideSteps = 64;

GuideSnapshot windowGuide() {
    GuideResources resources;
    std::vector<GuideStep> steps;
    for (int index = 0; index < guideSteps; ++index) {
        QImage image(1440, 900, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(index * 5 % 360, 120, 220));
        const QUuid resource = QUuid::createUuid();
        resources.insert(
            resource,
            RenderSnapshot(
                ImageAsset::fromArchivedPngData(ImageAsset::pngData(image).value(), 1024).value(),
                ShotDocument::make(QUuid::createUuid(), QStringLiteral("Shot"), {1440, 900}),
                DocumentAssets()));
        steps.push_back({QUuid::createUuid(), resource, QStringLiteral("Step %1").arg(index + 1),
                         QStringLiteral("Open the window\nand choose the command.")});
    }
    return GuideSnapshot::make(GuideDocument::make(QUuid::createUuid(), QStringLiteral("Window"),
                                                   GuideDocument::Theme::light, steps),
                               resources)
        .value();
}

// A press and release of the left button, as the desktop delivers them.
void click(QWidget& widget, QPoint point) {
    const QPointF global = widget.mapToGlobal(QPointF(point));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(point), global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

void typeKey(QWidget& widget, Qt::Key key, const QString& text) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &event);
    }
}

const GuideSnapshot& benchmarkGuide() {
    static const GuideSnapshot guide = windowGuide();
    return guide;
}

// A shown guide window whose thumbnails are drawn.
struct OpenGuide {
    OpenGuide()
        : files(std::make_shared<GuideFileOperations>(folder.filePath("Guides")))
        , controller(std::make_unique<GuideEditingSession>(benchmarkGuide()), files, nullptr) {
        controller.makeWindow();
        controller.window()->show();
        controller.refresh();
        runUntil([&] {
            return controller.thumbnails().size() == guideSteps &&
                   !controller.preview().image().isNull();
        });
    }
    QTemporaryDir folder;
    std::shared_ptr<GuideFileOperations> files;
    GuideController controller;
};

void selectNextGuideStep(benchmark::State& state) {
    OpenGuide guide;
    GuideStepList& table = guide.controller.table();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % guideSteps;
        const QImage shown = guide.controller.preview().image();
        QElapsedTimer step;
        step.start();
        table.scrollToItem(table.item(row));
        click(*table.viewport(), table.visualItemRect(table.item(row)).center());
        runUntil([&] {
            return guide.controller.selectedID() ==
                       benchmarkGuide().document().steps[std::size_t(row)].id &&
                   guide.controller.preview().image().cacheKey() != shown.cacheKey();
        });
        guide.controller.preview().repaint();
        state.SetIterationTime(double(step.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(selectNextGuideStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The yardstick: the same page rendered alone.
void renderGuidePageAlone(benchmark::State& state) {
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % guideSteps;
        benchmark::DoNotOptimize(GuideRenderer::page(benchmarkGuide(), row));
    }
}
BENCHMARK(renderGuidePageAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

void typeIntoGuideBody(benchmark::State& state) {
    OpenGuide guide;
    QPlainTextEdit& body = guide.controller.body();
    body.setFocus();
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer key;
        key.start();
        typeKey(body, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
        body.viewport()->repaint();
        const double seconds = double(key.nsecsElapsed()) / 1e9;
        slowest = std::max(slowest, seconds * 1000);
        state.SetIterationTime(seconds);
    }
    state.counters["slowestKeyMs"] = slowest;
}
BENCHMARK(typeIntoGuideBody)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
