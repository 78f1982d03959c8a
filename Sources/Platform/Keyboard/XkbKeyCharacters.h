#pragma once

#include "Platform/Keyboard/KeyCharacters.h"

#include <memory>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace vistrel {

// Key characters from the X server's core keyboard through xkbcommon.
class XkbKeyCharacters final : public KeyCharacters {
public:
    static std::unique_ptr<XkbKeyCharacters> make(xcb_connection_t* connection);
    ~XkbKeyCharacters() override;

    QString charactersIgnoringModifiers(std::uint32_t xKeycode, bool shift,
                                        std::uint32_t layoutGroup) const override;

private:
    XkbKeyCharacters(xkb_context* context, xkb_keymap* keymap);

    xkb_context* m_context;
    xkb_keymap* m_keymap;
};

} // namespace vistrel
