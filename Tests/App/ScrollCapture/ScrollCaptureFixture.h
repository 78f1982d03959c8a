#pragma once

#include "App/ScrollCapture/ScrollCaptureController.h"
#include "Platform/Session/SessionEvents.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/ScrollCapture/ScrollFrames.h"

#include <gtest/gtest.h>

#include <deque>

namespace vistrel::testing {

// The screen of a scrolling capture: every grab waits until the test hands it a picture.
struct ScriptedScreen {
    std::deque<ParkedContinuation<QImage>> grabs;

    Task<QImage> acquire() {
        ParkedContinuation<QImage> grab;
        grabs.push_back(grab);
        co_return co_await grab;
    }
    bool isGrabbing() const { return !grabs.empty() && grabs.front().isParked(); }
    void deliver(QImage image) {
        runUntil([&] { return isGrabbing(); });
        grabs.front().resume(std::move(image));
        grabs.pop_front();
    }
};

// An 800 x 600 view with a 30-row status bar, as the screen shows it scrolled by `scroll`.
inline QImage viewImage(std::int64_t scroll) {
    const QByteArray bytes = ScrolledView{800, 600, 0, 30, 0}.bytes(scroll);
    return QImage(reinterpret_cast<const uchar*>(bytes.constData()), 800, 600, 800 * 4,
                  QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

// A controller on a manual clock and scripted screen, with every callback recorded.
struct ScrollCaptureFixture : ::testing::Test {
    using Phase = ScrollCaptureController::Phase;

    SessionEvents sessionEvents;
    ManualClock clock;
    ScriptedScreen screen;
    ScrollCaptureController controller{sessionEvents, clock};
    std::vector<Phase> phases;
    QStringList errors;
    int cancels = 0;
    std::vector<ImageAsset::Pointer> completed;

    ScrollCaptureFixture() {
        controller.onStateChange = [this](Phase phase) { phases.push_back(phase); };
        controller.onError = [this](const CaptureError& error) {
            errors.append(error.description());
        };
        controller.onCancel = [this] { ++cancels; };
        controller.onComplete = [this](ImageAsset::Pointer asset, QString, Rect) -> Task<void> {
            completed.push_back(std::move(asset));
            co_return;
        };
    }
    ~ScrollCaptureFixture() override {
        controller.cancel({.notify = false, .includingFinish = true});
        while (screen.isGrabbing())
            screen.deliver(viewImage(0));
        // Cancelled sleeps leave the clock when their tasks resume: the clock must outlive them.
        runUntil([&] { return !controller.isBusy() && clock.sleeperCount() == 0; });
    }

    ScrollCaptureRequest request() {
        ScrollCaptureRequest made;
        made.identity = *ScrollFrameIdentity::make(
            QStringLiteral("display:1"), PixelRect{0, 0, 800, 600}, 1, QStringLiteral("sRGB"));
        made.presentationFrame = Rect(100, 100, 800, 600);
        made.title = QStringLiteral("Scrolled");
        made.acquire = [this] { return screen.acquire(); };
        return made;
    }

    // Hands the grab in flight its picture and waits until the frame has been told.
    void frame(std::int64_t scroll) {
        const std::size_t told = phases.size();
        screen.deliver(viewImage(scroll));
        runUntil([&] { return phases.size() > told; });
    }
    // Lets the wait between two frames pass.
    void nextFrame() {
        runUntil([&] { return clock.sleeperCount() == 1 && !screen.isGrabbing(); });
        clock.advance(ScrollCaptureController::frameInterval);
        runUntil([&] { return screen.isGrabbing(); });
    }
};

} // namespace vistrel::testing
