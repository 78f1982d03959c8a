#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace vistrel {

// The text a key types under the user's active layout with Shift as the only modifier, the
// way shortcut letters are read ("characters ignoring modifiers").
class KeyCharacters {
public:
    virtual ~KeyCharacters() = default;

    // `layoutGroup` is the layout the key event was typed in (its X state's group).
    virtual QString charactersIgnoringModifiers(std::uint32_t xKeycode, bool shift,
                                                std::uint32_t layoutGroup) const = 0;

    // The X server's keyboard, or none when the application does not run on X11.
    static std::shared_ptr<const KeyCharacters> forDisplay();
};

} // namespace vistrel
