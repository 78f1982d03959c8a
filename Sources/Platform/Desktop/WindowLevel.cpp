#include "Platform/Desktop/WindowLevel.h"

#include "Platform/Desktop/XcbSession.h"

namespace vistrel {

namespace {

using XcbSession::atom;
using XcbSession::connection;
using XcbSession::ReplyPointer;

xcb_window_t rootOf(xcb_connection_t* xcb, xcb_window_t window) {
    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr));
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

void WindowLevel::setAbove(unsigned long window, bool above) {
    xcb_connection_t* xcb = connection();
    const xcb_window_t root =
        xcb && window ? rootOf(xcb, xcb_window_t(window)) : xcb_window_t(XCB_WINDOW_NONE);
    if (root == XCB_WINDOW_NONE) {
        return;
    }
    constexpr std::uint32_t remove = 0;
    constexpr std::uint32_t add = 1;
    constexpr std::uint32_t fromApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = atom(xcb, "_NET_WM_STATE");
    message.data.data32[0] = above ? add : remove;
    message.data.data32[1] = atom(xcb, "_NET_WM_STATE_ABOVE");
    message.data.data32[3] = fromApplication;
    xcb_send_event(xcb, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(xcb);
}

bool WindowLevel::isAbove(unsigned long window) {
    xcb_connection_t* xcb = connection();
    if (!xcb || !window) {
        return false;
    }
    const xcb_atom_t above = atom(xcb, "_NET_WM_STATE_ABOVE");
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(xcb,
                               xcb_get_property(xcb, 0, xcb_window_t(window),
                                                atom(xcb, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                               nullptr));
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int index = 0; index < count; ++index) {
        if (atoms[index] == above) {
            return true;
        }
    }
    return false;
}

} // namespace vistrel
