// Moving content for the recording benchmarks: a square of changing colour that crosses the
// screen, redrawn 60 times a second, until killed.

#include <xcb/xcb.h>

#include <cstdint>

#include <unistd.h>

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 480, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    for (unsigned step = 0;; ++step) {
        const std::uint32_t position[] = {(step * 7) % (screen->width_in_pixels - 480u),
                                          (step * 3) % (screen->height_in_pixels - 480u)};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             position);
        const std::uint32_t colour[] = {(step * 0x030507u) & 0xffffffu};
        xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, colour);
        xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
        xcb_flush(connection);
        usleep(16000);
    }
}
