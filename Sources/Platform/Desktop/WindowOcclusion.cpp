#include "Platform/Desktop/WindowOcclusion.h"

#include "Platform/Desktop/XcbSession.h"

#include <QCoreApplication>
#include <QWindow>

namespace vistrel {

WindowOcclusion::WindowOcclusion(QWindow* window)
    : m_window(window) {
    xcb_connection_t* xcb = XcbSession::connection();
    if (!xcb || !window)
        return;
    m_id = std::uint32_t(window->winId());
    // Added to the events Qt asked for: replacing them would deafen its window.
    const XcbSession::ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, m_id), nullptr));
    if (!attributes)
        return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(xcb, m_id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(xcb);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowOcclusion::~WindowOcclusion() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowOcclusion::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    if (visibility->window != m_id)
        return false;
    const bool occluded = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (occluded != m_occluded) {
        m_occluded = occluded;
        emit changed();
    }
    return false;
}

} // namespace vistrel
