#pragma once

#include <QKeyCombination>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace vistrel {

// One physical key as the stored chords, shortcut tables and key handlers name it: by the
// virtual key code of its position on a US (ANSI) keyboard. Those codes are kept exactly as
// stored settings hold them; this table is the one place that maps them to the keys of X11
// and Qt, so a layout whose letters type other characters (Korean, say) still reaches a
// shortcut through the key's position.
struct KeyPosition {
    std::uint16_t virtualKeyCode;
    // The Linux input code of the position; under the X server's evdev rules the X key code
    // is this plus 8.
    std::uint16_t evdevCode;
    // The key symbol the position types on a US layout without modifiers.
    std::uint32_t keysym;
    Qt::Key qtKey;

    std::uint32_t xKeycode() const { return evdevCode + 8u; }

    static std::optional<KeyPosition> fromVirtualKeyCode(std::uint32_t code);
    static std::optional<KeyPosition> fromXKeycode(std::uint32_t keycode);
    static std::optional<KeyPosition> fromKeysym(std::uint32_t keysym);
    // Letters and digits map by their upper-case Qt key; other keys by the key itself.
    static std::optional<KeyPosition> fromQtKey(int key);

    // The position a key event came from: its X key code where the platform reports one
    // (xcb), else its Qt key (offscreen and synthetic events).
    static std::optional<KeyPosition> fromEvent(const QKeyEvent& event);
};

// The virtual key codes that code compares against by name.
namespace VirtualKey {
inline constexpr std::uint16_t a = 0;
inline constexpr std::uint16_t s = 1;
inline constexpr std::uint16_t d = 2;
inline constexpr std::uint16_t f = 3;
inline constexpr std::uint16_t z = 6;
inline constexpr std::uint16_t c = 8;
inline constexpr std::uint16_t v = 9;
inline constexpr std::uint16_t w = 13;
inline constexpr std::uint16_t e = 14;
inline constexpr std::uint16_t r = 15;
inline constexpr std::uint16_t digit2 = 19;
inline constexpr std::uint16_t digit3 = 20;
inline constexpr std::uint16_t digit4 = 21;
inline constexpr std::uint16_t digit5 = 23;
inline constexpr std::uint16_t equal = 24;
inline constexpr std::uint16_t minus = 27;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t space = 49;
inline constexpr std::uint16_t grave = 50;
inline constexpr std::uint16_t deleteKey = 51;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t keypadEnter = 76;
inline constexpr std::uint16_t f10 = 109;
inline constexpr std::uint16_t forwardDelete = 117;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint16_t downArrow = 125;
inline constexpr std::uint16_t upArrow = 126;
} // namespace VirtualKey

} // namespace vistrel
