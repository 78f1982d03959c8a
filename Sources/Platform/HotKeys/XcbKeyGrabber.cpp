#include "Platform/HotKeys/XcbKeyGrabber.h"

#include "VistrelKit/Keyboard/KeyModifiers.h"
#include "VistrelKit/Keyboard/KeyPosition.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace vistrel {

namespace {

constexpr std::uint32_t numLockKeysym = 0xff7f;

template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

XcbKeyGrabber::XcbKeyGrabber(QObject* parent)
    : QObject(parent) {
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int index = 0; index < screenNumber && screens.rem; ++index)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    // Num Lock sits on whichever modifier the server's map puts its key.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    XcbReply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(symbols, numLockKeysym),
                                    &std::free);
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection),
                                       nullptr),
        &std::free);
    if (numLock && mapping) {
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int slot = 0; slot < perModifier; ++slot) {
                if (keycodes[modifier * perModifier + slot] == *numLock.get())
                    m_numLockMask = std::uint16_t(1u << modifier);
            }
        }
    }
    xcb_key_symbols_free(symbols);

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                   QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &XcbKeyGrabber::readEvents);
}

XcbKeyGrabber::~XcbKeyGrabber() {
    if (!m_connection)
        return;
    m_notifier.reset();
    xcb_disconnect(m_connection); // the server drops this connection's grabs with it
}

std::int32_t XcbKeyGrabber::connectionStatus() const {
    return m_connection ? 0 : noConnection;
}

std::uint16_t XcbKeyGrabber::xModifiers(std::uint32_t chordModifiers) const {
    const KeyModifiers modifiers = KeyModifiers::fromCarbon(chordModifiers);
    std::uint16_t mask = 0;
    if (modifiers.command)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers.option)
        mask |= XCB_MOD_MASK_1;
    if (modifiers.control)
        mask |= XCB_MOD_MASK_4;
    if (modifiers.shift)
        mask |= XCB_MOD_MASK_SHIFT;
    return mask;
}

std::vector<std::uint16_t> XcbKeyGrabber::lockVariants() const {
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (m_numLockMask) {
        variants.push_back(m_numLockMask);
        variants.push_back(std::uint16_t(m_numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

Result<std::uint32_t, std::int32_t> XcbKeyGrabber::grab(ShortcutChord chord) {
    if (!m_connection)
        return failure(noConnection);
    const auto position = KeyPosition::fromVirtualKeyCode(chord.keyCode);
    if (!position || !chord.isValid())
        return failure(invalidChord);
    const Grab grab{std::uint8_t(position->xKeycode()), xModifiers(chord.modifiers)};
    std::vector<std::uint16_t> grabbed;
    for (const std::uint16_t variant : lockVariants()) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 0, m_root, std::uint16_t(grab.modifiers | variant),
                                 grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie), &std::free);
        if (error) {
            for (const std::uint16_t undone : grabbed)
                xcb_ungrab_key(m_connection, grab.keycode, m_root,
                               std::uint16_t(grab.modifiers | undone));
            xcb_flush(m_connection);
            return failure(error->error_code == XCB_ACCESS ? takenByAnotherClient : invalidChord);
        }
        grabbed.push_back(variant);
    }
    const std::uint32_t id = m_nextGrabID++;
    m_grabs[id] = grab;
    return id;
}

std::int32_t XcbKeyGrabber::ungrab(std::uint32_t grabID) {
    const auto found = m_grabs.find(grabID);
    if (found == m_grabs.end())
        return 0;
    if (!m_connection)
        return noConnection;
    std::int32_t status = 0;
    for (const std::uint16_t variant : lockVariants()) {
        const xcb_void_cookie_t cookie =
            xcb_ungrab_key_checked(m_connection, found->second.keycode, m_root,
                                   std::uint16_t(found->second.modifiers | variant));
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie), &std::free);
        if (error)
            status = invalidChord;
    }
    if (status == 0)
        m_grabs.erase(found);
    return status;
}

void XcbKeyGrabber::readEvents() {
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false); // the display went away; nothing more will come
        return;
    }
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
        XcbReply<xcb_generic_event_t> event(raw, &std::free);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
        const std::uint16_t locks = XCB_MOD_MASK_LOCK | m_numLockMask;
        const std::uint16_t modifiers = press->state & ~locks & 0xff;
        for (const auto& [id, grab] : m_grabs) {
            if (grab.keycode == press->detail && grab.modifiers == modifiers) {
                emit pressed(id);
                break;
            }
        }
    }
}

} // namespace vistrel
