#include "Platform/Keyboard/XkbKeyCharacters.h"

#include <QGuiApplication>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace vistrel {

std::shared_ptr<const KeyCharacters> KeyCharacters::forDisplay() {
    static const std::shared_ptr<const KeyCharacters> characters =
        []() -> std::shared_ptr<const KeyCharacters> {
        const auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11)
            return nullptr;
        return XkbKeyCharacters::make(x11->connection());
    }();
    return characters;
}

std::unique_ptr<XkbKeyCharacters> XkbKeyCharacters::make(xcb_connection_t* connection) {
    if (!connection || !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                                    nullptr, nullptr, nullptr))
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<XkbKeyCharacters>(new XkbKeyCharacters(context, keymap));
}

XkbKeyCharacters::XkbKeyCharacters(xkb_context* context, xkb_keymap* keymap)
    : m_context(context)
    , m_keymap(keymap) {
}

XkbKeyCharacters::~XkbKeyCharacters() {
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

QString XkbKeyCharacters::charactersIgnoringModifiers(std::uint32_t xKeycode, bool shift,
                                                      std::uint32_t layoutGroup) const {
    xkb_state* state = xkb_state_new(m_keymap);
    if (!state)
        return {};
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(m_keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t depressed =
        shift && shiftIndex != XKB_MOD_INVALID ? (1u << shiftIndex) : 0;
    xkb_state_update_mask(state, depressed, 0, 0, 0, 0, layoutGroup);
    char buffer[64] = {};
    xkb_state_key_get_utf8(state, xKeycode, buffer, sizeof buffer);
    xkb_state_unref(state);
    return QString::fromUtf8(buffer);
}

} // namespace vistrel
