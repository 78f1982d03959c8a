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

// Every pixel differs from its neighbours in a way that shows shifts, flips and scaling.
QImage knownPicture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) * 16 + (y >> 8) + seed) & 0xff);
    }
    return image;
}

// A connection of the test's own that draws on the private display.
class TestDisplay {
public:
    TestDisplay()
        : m_xcb(xcb_connect(nullptr, nullptr)) {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data;
    }
    ~TestDisplay() {
        for (const xcb_window_t window : m_windows)
            xcb_destroy_window(m_xcb, window);
        xcb_flush(m_xcb);
        xcb_disconnect(m_xcb);
    }

    xcb_window_t root() const { return m_screen->root; }

    // Fills the root window with `image` through its background.
    void paintRoot(const QImage& image) {
        const xcb_pixmap_t pixmap = pixmapOf(image);
        xcb_change_window_attributes(m_xcb, root(), XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(m_xcb, 0, root(), 0, 0, 0, 0);
        xcb_free_pixmap(m_xcb, pixmap);
        sync();
    }

    // A mapped top-level window showing `image`, titled and owned by this process.
    xcb_window_t showWindow(const QRect& geometry, const QImage& image, const QByteArray& title) {
        const xcb_window_t window = xcb_generate_id(m_xcb);
        const xcb_pixmap_t pixmap = pixmapOf(image);
        const std::uint32_t values[] = {pixmap};
        xcb_create_window(m_xcb, XCB_COPY_FROM_PARENT, window, root(), geometry.x(), geometry.y(),
                          geometry.width(), geometry.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, XCB_CW_BACK_PIXMAP, values);
        xcb_change_property(m_xcb, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, title.size(), title.constData());
        const std::uint32_t pid = getpid();
        xcb_change_property(m_xcb, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(m_xcb, window);
        xcb_free_pixmap(m_xcb, pixmap);
        m_windows.push_back(window);
        sync();
        return window;
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_xcb, xcb_intern_atom(m_xcb, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t result = reply->atom;
        std::free(reply);
        return result;
    }

    xcb_pixmap_t pixmapOf(const QImage& image) {
        const xcb_pixmap_t pixmap = xcb_generate_id(m_xcb);
        xcb_create_pixmap(m_xcb, m_screen->root_depth, pixmap, root(), image.width(),
                          image.height());
        const xcb_gcontext_t context = xcb_generate_id(m_xcb);
        xcb_create_gc(m_xcb, context, pixmap, 0, nullptr);
        // Bands of rows keep each request below the server's request size.
        const int band = std::max(1, 65536 / image.width());
        for (int y = 0; y < image.height(); y += band) {
            const int rows = std::min(band, image.height() - y);
            xcb_put_image(m_xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, image.width(), rows, 0,
                          y, 0, m_screen->root_depth, image.bytesPerLine() * rows,
                          image.constScanLine(y));
        }
        xcb_free_gc(m_xcb, context);
        return pixmap;
    }

    void sync() {
        std::free(xcb_get_input_focus_reply(m_xcb, xcb_get_input_focus(m_xcb), nullptr));
    }

    xcb_connection_t* m_xcb;
    xcb_screen_t* m_screen;
    std::vector<xcb_window_t> m_windows;
};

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
