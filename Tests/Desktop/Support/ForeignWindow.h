#pragma once

#include <QRect>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace vistrel::testing {

// A window of a client of its own, claimed by another process, that `xdotool windowkill` can
// take away without touching the test's other connections.
class ForeignWindow {
public:
    explicit ForeignWindow(const QRect& geometry)
        : m_xcb(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data;
        m_window = xcb_generate_id(m_xcb);
        const std::uint32_t background[] = {screen->white_pixel};
        xcb_create_window(m_xcb, XCB_COPY_FROM_PARENT, m_window, screen->root, geometry.x(),
                          geometry.y(), geometry.width(), geometry.height(), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          background);
        const char* name = "_NET_WM_PID";
        auto* reply = xcb_intern_atom_reply(
            m_xcb, xcb_intern_atom(m_xcb, 0, std::strlen(name), name), nullptr);
        const std::uint32_t pid = ownerPID();
        xcb_change_property(m_xcb, XCB_PROP_MODE_REPLACE, m_window, reply->atom, XCB_ATOM_CARDINAL,
                            32, 1, &pid);
        std::free(reply);
        xcb_map_window(m_xcb, m_window);
        std::free(xcb_get_input_focus_reply(m_xcb, xcb_get_input_focus(m_xcb), nullptr));
    }
    ~ForeignWindow() { xcb_disconnect(m_xcb); }

    xcb_window_t id() const { return m_window; }
    static std::int32_t ownerPID() { return std::int32_t(getpid()) + 1; }

private:
    xcb_connection_t* m_xcb;
    xcb_window_t m_window = 0;
};

} // namespace vistrel::testing
