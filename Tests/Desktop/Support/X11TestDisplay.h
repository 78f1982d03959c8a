#pragma once

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace vistrel::testing {

// Every pixel differs from its neighbours in a way that shows shifts, flips and scaling.
inline QImage knownPicture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) * 16 + (y >> 8) + seed) & 0xff);
    }
    return image;
}

// The same colours, whatever the formats: screen pixels carry no alpha to compare.
inline bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < left.height(); ++y)
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y),
                        std::size_t(left.width()) * 4))
            return false;
    return true;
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

    // Fills the root window with one colour the way a desktop's plain background does: the
    // server fills it, leaving the pad byte of each 24-bit pixel 0.
    void fillRoot(QRgb color) {
        const std::uint32_t pixel = color & 0xffffffu;
        xcb_change_window_attributes(m_xcb, root(), XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(m_xcb, 0, root(), 0, 0, 0, 0);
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

} // namespace vistrel::testing
