#include "Desktop/Support/X11TestDisplay.h"
#include "Platform/ScreenCapture/X11ScreenCapture.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QProcess>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

void xrandr(const QStringList& arguments) {
    QProcess process;
    process.start("xrandr", arguments);
    ASSERT_TRUE(process.waitForFinished(10'000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Splits the 1920x1080 display into two monitors side by side, and joins them again after.
class SplitMonitors {
public:
    SplitMonitors() {
        xrandr({"--setmonitor", "left", "960/254x1080/286+0+0", "screen"});
        xrandr({"--setmonitor", "right", "960/254x1080/286+960+0", "none"});
    }
    ~SplitMonitors() {
        xrandr({"--delmonitor", "right"});
        xrandr({"--delmonitor", "left"});
    }
};

TEST(X11ScreenCaptureTests, DisplayImageHasTheDisplaysPixelSizeAndExactlyItsPixels) {
    TestDisplay display;
    const QImage picture = knownPicture(1920, 1080, 0);
    display.paintRoot(picture);

    X11ScreenCapture capture;
    const std::vector<ScreenDisplay> displays = capture.displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].frame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(displays[0].nativeGeometry, QRect(0, 0, 1920, 1080));

    const QImage grabbed = capture.grabDisplayNow(displays[0]);
    EXPECT_EQ(grabbed, picture);

    ShareableContent content = runUntilComplete(capture.shareableContent());
    ASSERT_EQ(content.displays.size(), 1u);
    EXPECT_EQ(content.displays[0].displayID, displays[0].displayID);
    StreamConfiguration configuration;
    configuration.width = 1920;
    configuration.height = 1080;
    const QImage captured = runUntilComplete(
        capture.captureImage(ContentFilter::display(content.displays[0]), configuration));
    EXPECT_EQ(captured.convertToFormat(QImage::Format_RGB32), picture);
}

// An RGB32 image promises 0xffRRGGBB words; Qt's conversions and our encoder rely on it.
QRgb storedWord(const QImage& image, int x, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

TEST(X11ScreenCaptureTests, PixelsTheServerFilledComeOutOpaque) {
    TestDisplay display;
    const QRgb background = qRgb(0x5b, 0x7f, 0xa8);
    display.fillRoot(background);

    X11ScreenCapture capture;
    const std::vector<ScreenDisplay> displays = capture.displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(storedWord(capture.grabDisplayNow(displays[0]), 10, 10), background);

    ShareableContent content = runUntilComplete(capture.shareableContent());
    ASSERT_EQ(content.displays.size(), 1u);
    StreamConfiguration configuration;
    configuration.width = 1920;
    configuration.height = 1080;
    const QImage captured = runUntilComplete(
        capture.captureImage(ContentFilter::display(content.displays[0]), configuration));
    EXPECT_EQ(storedWord(captured, 1900, 10), background);
}

TEST(X11ScreenCaptureTests, SplitMonitorsAreTwoDisplaysWithStableIdsAndTheirOwnPixels) {
    TestDisplay display;
    const QImage picture = knownPicture(1920, 1080, 7);
    display.paintRoot(picture);
    const SplitMonitors split;

    X11ScreenCapture capture;
    const std::vector<ScreenDisplay> first = capture.displays();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].displayID, first[1].displayID);
    EXPECT_EQ(capture.displays(), first) << "ids and frames stay while nothing changes";

    const auto right = std::find_if(first.begin(), first.end(),
                                    [](const ScreenDisplay& d) { return d.name == "right"; });
    ASSERT_NE(right, first.end());
    EXPECT_EQ(right->nativeGeometry, QRect(960, 0, 960, 1080));
    EXPECT_EQ(right->frame, Rect(960, 0, 960, 1080));
    EXPECT_EQ(capture.grabDisplayNow(*right), picture.copy(960, 0, 960, 1080));

    const ShareableContent content = runUntilComplete(capture.shareableContent());
    const auto shareable =
        std::find_if(content.displays.begin(), content.displays.end(),
                     [&](const ShareableDisplay& d) { return d.displayID == right->displayID; });
    ASSERT_NE(shareable, content.displays.end());
    StreamConfiguration configuration;
    configuration.width = 100;
    configuration.height = 50;
    configuration.sourceRect = Rect(10, 20, 100, 50);
    const QImage part =
        runUntilComplete(capture.captureImage(ContentFilter::display(*shareable), configuration));
    EXPECT_EQ(part.convertToFormat(QImage::Format_RGB32), picture.copy(970, 20, 100, 50));
}

TEST(X11ScreenCaptureTests, WindowIsListedWithTitleOwnerAndFrameAndCapturedWithItsPixels) {
    TestDisplay display;
    display.paintRoot(knownPicture(1920, 1080, 1));
    const QImage windowPicture = knownPicture(300, 200, 99);
    const xcb_window_t window =
        display.showWindow(QRect(400, 300, 300, 200), windowPicture, "Known window");
    // Another window on top covers part of it; the window image still shows its own pixels.
    display.showWindow(QRect(500, 350, 100, 100), knownPicture(100, 100, 50), "Cover");

    X11ScreenCapture capture;
    const auto hold = capture.holdWindowContents();
    const ShareableContent content = runUntilComplete(capture.shareableContent());
    const auto found = std::find_if(content.windows.begin(), content.windows.end(),
                                    [&](const ShareableWindow& w) { return w.windowID == window; });
    ASSERT_NE(found, content.windows.end());
    EXPECT_EQ(found->title, "Known window");
    ASSERT_TRUE(found->owningApplication);
    EXPECT_EQ(found->owningApplication->processID, getpid());
    EXPECT_EQ(found->frame, Rect(400, 1080 - 300 - 200, 300, 200));
    EXPECT_TRUE(found->isOnScreen);
    EXPECT_EQ(found->windowLayer, 0);
    EXPECT_EQ(found, content.windows.begin() + 1) << "front to back: the cover first";

    const auto order = capture.windowOrder();
    ASSERT_TRUE(order.contains(window));
    EXPECT_EQ(order.at(window), 1);

    const ContentFilter filter = ContentFilter::window(*found);
    EXPECT_EQ(filter.contentRect(), Rect(0, 0, 300, 200));
    StreamConfiguration configuration;
    configuration.width = 300;
    configuration.height = 200;
    const QImage captured = runUntilComplete(capture.captureImage(filter, configuration));
    EXPECT_EQ(captured.convertToFormat(QImage::Format_RGB32), windowPicture);
}

TEST(X11ScreenCaptureTests, PointerLocationIsInModelSpace) {
    QProcess move;
    move.start("xdotool", {"mousemove", "100", "80"});
    ASSERT_TRUE(move.waitForFinished(10'000));
    X11ScreenCapture capture;
    EXPECT_EQ(capture.pointerLocation(), (Point{100, 1080 - 80}));
}

} // namespace
} // namespace vistrel
