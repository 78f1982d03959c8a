#include "Platform/Desktop/DesktopCompositing.h"

#include <QGuiApplication>

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace vistrel {

namespace {

xcb_connection_t* connection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

bool DesktopCompositing::isActive() {
    xcb_connection_t* xcb = connection();
    if (!xcb) {
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(0);
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        xcb, xcb_intern_atom(xcb, 0, std::uint16_t(name.size()), name.constData()), nullptr));
    if (!atom) {
        return false;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

void DesktopCompositing::setInputRegion(unsigned long window, const QRegion& region) {
    xcb_connection_t* xcb = connection();
    if (!xcb || window == 0) {
        return;
    }
    // Region requests need the extension's version to be agreed first.
    static const bool hasFixes = [xcb] {
        const std::unique_ptr<xcb_xfixes_query_version_reply_t, FreeReply> version(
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
