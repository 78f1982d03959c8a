#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <poll.h>

namespace vistrel::testing {

// A window of another client that keeps no background and repaints what is uncovered a while
// after the server asks, as a busy program does: until then the screen under it shows
// whatever was last drawn there. It paints one colour, from a connection and thread of its own.
class SlowRepaintWindow {
public:
    SlowRepaintWindow(const QRect& geometry, QColor colour, std::chrono::milliseconds delay)
        : m_xcb(xcb_connect(nullptr, nullptr))
        , m_size(geometry.size())
        , m_delay(delay) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data;
        m_window = xcb_generate_id(m_xcb);
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(m_xcb, XCB_COPY_FROM_PARENT, m_window, screen->root, geometry.x(),
                          geometry.y(), geometry.width(), geometry.height(), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                          values);
        m_gc = xcb_generate_id(m_xcb);
        const std::uint32_t foreground = colour.rgb() & 0xffffffu;
        xcb_create_gc(m_xcb, m_gc, m_window, XCB_GC_FOREGROUND, &foreground);
        xcb_map_window(m_xcb, m_window);
        xcb_flush(m_xcb);
        m_painter = std::thread([this] { serve(); });
    }
    ~SlowRepaintWindow() {
        m_stopping = true;
        m_painter.join();
        xcb_disconnect(m_xcb);
    }

    // Whether the window has painted since it was mapped.
    bool hasPainted() const { return m_paints > 0; }

private:
    void serve() {
        pollfd connection{xcb_get_file_descriptor(m_xcb), POLLIN, 0};
        while (!m_stopping) {
            poll(&connection, 1, 20);
            bool exposed = false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
                exposed |= (event->response_type & 0x7f) == XCB_EXPOSE;
                std::free(event);
            }
            if (!exposed)
                continue;
            std::this_thread::sleep_for(m_delay);
            const xcb_rectangle_t whole{0, 0, std::uint16_t(m_size.width()),
                                        std::uint16_t(m_size.height())};
            xcb_poly_fill_rectangle(m_xcb, m_window, m_gc, 1, &whole);
            std::free(xcb_get_input_focus_reply(m_xcb, xcb_get_input_focus(m_xcb), nullptr));
            ++m_paints;
        }
    }

    xcb_connection_t* m_xcb;
    QSize m_size;
    std::chrono::milliseconds m_delay;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_paints = 0;
    std::thread m_painter;
};

} // namespace vistrel::testing
