#include "Platform/Desktop/DesktopCompositing.h"

#include "Platform/Desktop/XcbSession.h"

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <vector>

namespace vistrel {

using XcbSession::connection;
using XcbSession::ReplyPointer;

bool DesktopCompositing::isActive() {
    xcb_connection_t* xcb = connection();
    if (!xcb) {
        return false;
    }
    // Monitors share one X screen today; its selection is that of screen 0.
    const xcb_atom_t selection = XcbSession::atom(xcb, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

void DesktopCompositing::setInputRegion(unsigned long window, const QRegion& region) {
    xcb_connection_t* xcb = connection();
    if (!xcb || window == 0) {
        return;
    }
    // Region requests need the extension's version to be agreed first.
    static const bool hasFixes = [xcb] {
        const ReplyPointer<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(xcb, xcb_xfixes_query_version(xcb, 2, 0), nullptr));
        return version && version->major_version >= 2;
    }();
    if (!hasFixes) {
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : region) {
        rectangles.push_back({std::int16_t(rect.x()), std::int16_t(rect.y()),
                              std::uint16_t(rect.width()), std::uint16_t(rect.height())});
    }
    const xcb_xfixes_region_t shape = xcb_generate_id(xcb);
    xcb_xfixes_create_region(xcb, shape, std::uint32_t(rectangles.size()), rectangles.data());
    xcb_xfixes_set_window_shape_region(xcb, xcb_window_t(window), XCB_SHAPE_SK_INPUT, 0, 0, shape);
    xcb_xfixes_destroy_region(xcb, shape);
    xcb_flush(xcb);
}

} // namespace vistrel
