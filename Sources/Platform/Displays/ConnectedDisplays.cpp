#include "Platform/Displays/ConnectedDisplays.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vistrel {

std::vector<std::uint32_t> connectedDisplayIDs() {
    std::vector<std::uint32_t> identifiers;
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return identifiers;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int index = 0; index < screenNumber && screens.rem; ++index)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return identifiers;
    const xcb_window_t root = screens.data->root;
    const auto cookie = xcb_randr_get_monitors(connection.get(), root, 1);
    std::unique_ptr<xcb_randr_get_monitors_reply_t, decltype(&std::free)> reply(
        xcb_randr_get_monitors_reply(connection.get(), cookie, nullptr), &std::free);
    if (!reply)
        return identifiers;
    for (auto monitors = xcb_randr_get_monitors_monitors_iterator(reply.get()); monitors.rem;
         xcb_randr_monitor_info_next(&monitors)) {
        const int outputCount = xcb_randr_monitor_info_outputs_length(monitors.data);
        const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(monitors.data);
        // The same identifiers as the screen list's displays.
        identifiers.push_back(
            outputCount > 0 && outputs[0] != 0 ? outputs[0] : monitors.data->name | 0x8000'0000u);
    }
    return identifiers;
}

} // namespace vistrel
