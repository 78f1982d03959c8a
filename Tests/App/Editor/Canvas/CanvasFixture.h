#pragma once

// A canvas over a fresh 800 x 600 shot, with a private pasteboard, a counted beep and helpers
// that send real Qt mouse and key events to it.

#include "App/Editor/Canvas/EditorCanvas.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vistrel::testing {

inline std::shared_ptr<DocumentSession> makeSession(int width = 800, int height = 600,
                                                    QColor fill = Qt::white) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    auto asset = ImageAsset::fromImage(image, QUuid::createUuid());
    return std::make_shared<DocumentSession>(*asset, QStringLiteral("Shot"));
}

// Lets the canvas's background preparations finish, so that no task outlives the test.
inline void waitUntilIdle(EditorCanvas& canvas) {
    runUntilComplete(canvas.waitForPixelSampler());
    runUntilComplete(canvas.waitForCropSnap());
    QElapsedTimer timer;
    timer.start();
    while (canvas.preparation().isPreparing() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        session->setOnChange([this] { ++changes; });
        canvas = std::make_unique<EditorCanvas>(
            session,
            EditorCanvas::Services{.objectPasteboard = &pasteboard, .beep = [this] { ++beeps; }});
    }

    void TearDown() override {
        waitUntilIdle(*canvas);
        canvas.reset();
        QCoreApplication::processEvents();
    }

    const EditState& edits() const { return session->document().edits; }
    const std::vector<Annotation>& annotations() const { return edits().annotations; }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(canvas.get(), &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    void moveTo(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, at, Qt::LeftButton, modifiers);
    }
    void release(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        press(from, modifiers);
        moveTo((from + to) / 2, modifiers);
        moveTo(to, modifiers);
        release(to, modifiers);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        press(at, modifiers);
        release(at, modifiers);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(canvas.get(), key, modifiers);
    }

    // Adds an annotation as one committed step.
    Annotation add(Annotation annotation) {
        EditState changed = edits();
        changed.annotations.push_back(annotation);
        EXPECT_TRUE(session->commit(changed));
        return annotation;
    }
    Annotation addBox(double x, double y, double w, double h) {
        Annotation box(AnnotationKind::rectangle);
        box.points = {{x, y}, {x + w, y + h}};
        box.lineWidth = 4;
        box.fontSize = 28;
        return add(box);
    }

    std::shared_ptr<DocumentSession> session = makeSession();
    InMemoryPasteboard pasteboard;
    int beeps = 0;
    int changes = 0;
    std::unique_ptr<EditorCanvas> canvas;
};

} // namespace vistrel::testing
