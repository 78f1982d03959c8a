#include "App/Capture/CaptureService.h"
#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "Desktop/Support/X11TestDisplay.h"
#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "Platform/Session/SessionEvents.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(10'000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Waits on the real event loop, for at most a few seconds of wall time.
bool eventually(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(10'000);
    runUntil([&] { return condition() || deadline.hasExpired(); });
    return condition();
}

// The real capture service on the private display, with the desktop's events left out.
class CaptureEndToEndTests : public ::testing::Test {
protected:
    CaptureEndToEndTests() {
        display.paintRoot(picture);
        CaptureService::Sources sources;
        sources.sessionEvents = &events;
        sources.screenCapture = std::make_shared<X11ScreenCapture>();
        CaptureRegionStore store;
        store.enabled = [] { return false; };
        store.load = [] { return std::optional<QByteArray>(); };
        store.save = [](const std::optional<QByteArray>&) {};
        sources.regionStore = store;
        service = std::make_unique<CaptureService>(std::move(sources));
        service->onCapture = [this](ImageAsset::Pointer asset, const QString&, const Rect& frame) {
            captured = *asset->image();
            capturedFrame = frame;
        };
        service->onError = [this](const CaptureError& error) { errors.push_back(error); };
        service->onCancel = [this] { ++cancels; };
    }
    ~CaptureEndToEndTests() override {
        service->cancel(CaptureService::Notify::no);
        service.reset();
        // The overlays go with their deferred deletes, which plain event processing leaves.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    SelectionView* keyView() const {
        for (SelectionPanel* panel : service->overlays())
            if (panel->isKeyWindow())
                return panel->contentView();
        return nullptr;
    }

    bool frozenImageShown() const {
        SelectionView* view = keyView();
        return view && !view->image().isNull();
    }

    TestDisplay display;
    const QImage picture = knownPicture(1920, 1080, 3);
    SessionEvents events;
    std::unique_ptr<CaptureService> service;
    QImage captured;
    Rect capturedFrame;
    std::vector<CaptureError> errors;
    int cancels = 0;
};

TEST_F(CaptureEndToEndTests, DraggedRegionGivesExactlyThoseScreenPixels) {
    xdotool({"mousemove", "100", "100"});
    service->start({});
    ASSERT_TRUE(eventually([&] { return frozenImageShown(); }));
    EXPECT_TRUE(samePixels(keyView()->image(), picture)) << "the frozen display, not the overlay";

    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "200", "160"});
    xdotool({"mousemove", "300", "250"});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(eventually([&] { return !captured.isNull() || !errors.empty(); }));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(samePixels(captured, picture.copy(100, 100, 200, 150)));
    EXPECT_EQ(capturedFrame, Rect(100, 1080 - 250, 200, 150));
    EXPECT_FALSE(service->isWorking());
    EXPECT_TRUE(service->overlays().empty());
}

TEST_F(CaptureEndToEndTests, ConfirmedRegionThroughTheViewGivesTheFrozenPixels) {
    service->start({});
    ASSERT_TRUE(eventually([&] { return frozenImageShown(); }));
    // What is on screen later does not matter: the frozen image is taken.
    display.paintRoot(knownPicture(1920, 1080, 8));
    keyView()->callbacks().finish(Rect(640.5, 300, 99.5, 80), std::nullopt);
    ASSERT_TRUE(eventually([&] { return !captured.isNull(); }));
    EXPECT_TRUE(samePixels(captured, picture.copy(640, 700, 100, 80)));
    EXPECT_EQ(capturedFrame, Rect(640, 300, 100, 80));
}

TEST_F(CaptureEndToEndTests, AllDisplaysOfASplitScreenAreCapturedWithTheirOwnPixels) {
    QProcess::execute("xrandr", {"--setmonitor", "left", "960/254x1080/286+0+0", "screen"});
    QProcess::execute("xrandr", {"--setmonitor", "right", "960/254x1080/286+960+0", "none"});
    std::vector<CaptureService::DisplayCapture> batch;
    service->onFullDisplayCapture = [&](const std::vector<CaptureService::DisplayCapture>& c,
                                        const std::vector<CaptureService::DisplayFailure>&) {
        batch = c;
    };
    service->captureAllDisplays(0);
    const bool done = eventually([&] { return !batch.empty() || !errors.empty(); });
    QProcess::execute("xrandr", {"--delmonitor", "right"});
    QProcess::execute("xrandr", {"--delmonitor", "left"});
    ASSERT_TRUE(done);
    ASSERT_EQ(batch.size(), 2u);
    for (const auto& capture : batch) {
        const int x = capture.frame.minX() == 0 ? 0 : 960;
        EXPECT_EQ(capture.frame, Rect(x, 0, 960, 1080));
        EXPECT_TRUE(samePixels(*capture.asset->image(), picture.copy(x, 0, 960, 1080)));
    }
}

} // namespace
} // namespace vistrel
