#include "Platform/Input/RawInputPresses.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace vistrel {

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <class T>
std::unique_ptr<T, FreeDeleter> owned(T* pointer) {
    return std::unique_ptr<T, FreeDeleter>(pointer);
}

} // namespace

RawInputPresses::RawInputPresses(QObject* parent)
    : QObject(parent) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(m_connection, &xcb_input_id);
    if (extension == nullptr || !extension->present)
        return;
    const auto version = owned(xcb_input_xi_query_version_reply(
        m_connection, xcb_input_xi_query_version(m_connection, 2, 0), nullptr));
    if (!version || version->major_version < 2)
        return;
    m_opcode = extension->major_opcode;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t mask;
    } selection = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                   XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                       XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                       XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    const auto error =
        owned(xcb_request_check(m_connection, xcb_input_xi_select_events_checked(
                                                  m_connection, root, 1, &selection.header)));
    if (error)
        return;
    xcb_flush(m_connection);
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RawInputPresses::readEvents);
}

RawInputPresses::~RawInputPresses() {
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void RawInputPresses::readEvents() {
    while (auto event = owned(xcb_poll_for_event(m_connection))) {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        if (generic->extension != m_opcode)
            continue;
        switch (generic->event_type) {
        case XCB_INPUT_RAW_BUTTON_PRESS: {
            const auto* press =
                reinterpret_cast<const xcb_input_raw_button_press_event_t*>(generic);
            // Buttons 4 to 7 are the wheel: scrolling is no click.
            if (press->detail < 4 || press->detail > 7)
                emit buttonPressed(int(press->detail));
            break;
        }
        case XCB_INPUT_RAW_KEY_PRESS:
            emit keyPressed(
                reinterpret_cast<const xcb_input_raw_key_press_event_t*>(generic)->detail);
            break;
        case XCB_INPUT_RAW_KEY_RELEASE:
            emit keyReleased(
                reinterpret_cast<const xcb_input_raw_key_release_event_t*>(generic)->detail);
            break;
        default:
            break;
        }
    }
}

} // namespace vistrel
