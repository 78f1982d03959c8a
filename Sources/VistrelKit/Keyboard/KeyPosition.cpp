#include "VistrelKit/Keyboard/KeyPosition.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace vistrel {

namespace {

// Virtual key code, Linux input code, US keysym, Qt key; in key-code order, so the main keys
// come before the keypad's keys of the same symbol.
constexpr KeyPosition positions[] = {
    {0x00, 30, 0x61, Qt::Key_A},
    {0x01, 31, 0x73, Qt::Key_S},
    {0x02, 32, 0x64, Qt::Key_D},
    {0x03, 33, 0x66, Qt::Key_F},
    {0x04, 35, 0x68, Qt::Key_H},
    {0x05, 34, 0x67, Qt::Key_G},
    {0x06, 44, 0x7a, Qt::Key_Z},
    {0x07, 45, 0x78, Qt::Key_X},
    {0x08, 46, 0x63, Qt::Key_C},
    {0x09, 47, 0x76, Qt::Key_V},
    {0x0B, 48, 0x62, Qt::Key_B},
    {0x0C, 16, 0x71, Qt::Key_Q},
    {0x0D, 17, 0x77, Qt::Key_W},
    {0x0E, 18, 0x65, Qt::Key_E},
    {0x0F, 19, 0x72, Qt::Key_R},
    {0x10, 21, 0x79, Qt::Key_Y},
    {0x11, 20, 0x74, Qt::Key_T},
    {0x12, 2, 0x31, Qt::Key_1},
    {0x13, 3, 0x32, Qt::Key_2},
    {0x14, 4, 0x33, Qt::Key_3},
    {0x15, 5, 0x34, Qt::Key_4},
    {0x16, 7, 0x36, Qt::Key_6},
    {0x17, 6, 0x35, Qt::Key_5},
    {0x18, 13, 0x3d, Qt::Key_Equal},
    {0x19, 10, 0x39, Qt::Key_9},
    {0x1A, 8, 0x37, Qt::Key_7},
    {0x1B, 12, 0x2d, Qt::Key_Minus},
    {0x1C, 9, 0x38, Qt::Key_8},
    {0x1D, 11, 0x30, Qt::Key_0},
    {0x1E, 27, 0x5d, Qt::Key_BracketRight},
    {0x1F, 24, 0x6f, Qt::Key_O},
    {0x20, 22, 0x75, Qt::Key_U},
    {0x21, 26, 0x5b, Qt::Key_BracketLeft},
    {0x22, 23, 0x69, Qt::Key_I},
    {0x23, 25, 0x70, Qt::Key_P},
    {0x24, 28, 0xff0d, Qt::Key_Return},
    {0x25, 38, 0x6c, Qt::Key_L},
    {0x26, 36, 0x6a, Qt::Key_J},
    {0x27, 40, 0x27, Qt::Key_Apostrophe},
    {0x28, 37, 0x6b, Qt::Key_K},
    {0x29, 39, 0x3b, Qt::Key_Semicolon},
    {0x2A, 43, 0x5c, Qt::Key_Backslash},
    {0x2B, 51, 0x2c, Qt::Key_Comma},
    {0x2C, 53, 0x2f, Qt::Key_Slash},
    {0x2D, 49, 0x6e, Qt::Key_N},
    {0x2E, 50, 0x6d, Qt::Key_M},
    {0x2F, 52, 0x2e, Qt::Key_Period},
    {0x30, 15, 0xff09, Qt::Key_Tab},
    {0x31, 57, 0x20, Qt::Key_Space},
    {0x32, 41, 0x60, Qt::Key_QuoteLeft},
    {0x33, 14, 0xff08, Qt::Key_Backspace},
    {0x35, 1, 0xff1b, Qt::Key_Escape},
    {0x37, 29, 0xffe3, Qt::Key_Control},
    {0x38, 42, 0xffe1, Qt::Key_Shift},
    {0x39, 58, 0xffe5, Qt::Key_CapsLock},
    {0x3A, 56, 0xffe9, Qt::Key_Alt},
    {0x3B, 125, 0xffeb, Qt::Key_Meta},
    {0x3C, 54, 0xffe2, Qt::Key_Shift},
    {0x3D, 100, 0xffea, Qt::Key_AltGr},
    {0x3E, 126, 0xffec, Qt::Key_Meta},
    {0x40, 187, 0xffce, Qt::Key_F17},
    {0x41, 83, 0xffae, Qt::Key_Period},
    {0x43, 55, 0xffaa, Qt::Key_Asterisk},
    {0x45, 78, 0xffab, Qt::Key_Plus},
    {0x47, 69, 0xff7f, Qt::Key_NumLock},
    {0x4B, 98, 0xffaf, Qt::Key_Slash},
    {0x4C, 96, 0xff8d, Qt::Key_Enter},
    {0x4E, 74, 0xffad, Qt::Key_Minus},
    {0x51, 117, 0xffbd, Qt::Key_Equal},
    {0x52, 82, 0xffb0, Qt::Key_0},
    {0x53, 79, 0xffb1, Qt::Key_1},
    {0x54, 80, 0xffb2, Qt::Key_2},
    {0x55, 81, 0xffb3, Qt::Key_3},
    {0x56, 75, 0xffb4, Qt::Key_4},
    {0x57, 76, 0xffb5, Qt::Key_5},
    {0x58, 77, 0xffb6, Qt::Key_6},
    {0x59, 71, 0xffb7, Qt::Key_7},
    {0x5B, 72, 0xffb8, Qt::Key_8},
    {0x5C, 73, 0xffb9, Qt::Key_9},
    {0x60, 63, 0xffc2, Qt::Key_F5},
    {0x61, 64, 0xffc3, Qt::Key_F6},
    {0x62, 65, 0xffc4, Qt::Key_F7},
    {0x63, 61, 0xffc0, Qt::Key_F3},
    {0x64, 66, 0xffc5, Qt::Key_F8},
    {0x65, 67, 0xffc6, Qt::Key_F9},
    {0x67, 87, 0xffc8, Qt::Key_F11},
    {0x69, 183, 0xffca, Qt::Key_F13},
    {0x6A, 186, 0xffcd, Qt::Key_F16},
    {0x6B, 184, 0xffcb, Qt::Key_F14},
    {0x6D, 68, 0xffc7, Qt::Key_F10},
    {0x6F, 88, 0xffc9, Qt::Key_F12},
    {0x71, 185, 0xffcc, Qt::Key_F15},
    {0x72, 110, 0xff63, Qt::Key_Insert},
    {0x73, 102, 0xff50, Qt::Key_Home},
    {0x74, 104, 0xff55, Qt::Key_PageUp},
    {0x75, 111, 0xffff, Qt::Key_Delete},
    {0x76, 62, 0xffc1, Qt::Key_F4},
    {0x77, 107, 0xff57, Qt::Key_End},
    {0x78, 60, 0xffbf, Qt::Key_F2},
    {0x79, 109, 0xff56, Qt::Key_PageDown},
    {0x7A, 59, 0xffbe, Qt::Key_F1},
    {0x7B, 105, 0xff51, Qt::Key_Left},
    {0x7C, 106, 0xff53, Qt::Key_Right},
    {0x7D, 108, 0xff54, Qt::Key_Down},
    {0x7E, 103, 0xff52, Qt::Key_Up},
};

template <typename Matches>
std::optional<KeyPosition> firstPosition(Matches matches) {
    const auto* found = std::find_if(std::begin(positions), std::end(positions), matches);
    if (found == std::end(positions))
        return std::nullopt;
    return *found;
}

bool isKeypadEvent(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::KeypadModifier);
}

} // namespace

std::optional<KeyPosition> KeyPosition::fromVirtualKeyCode(std::uint32_t code) {
    return firstPosition([code](const KeyPosition& key) { return key.virtualKeyCode == code; });
}

std::optional<KeyPosition> KeyPosition::fromXKeycode(std::uint32_t keycode) {
    return firstPosition([keycode](const KeyPosition& key) { return key.xKeycode() == keycode; });
}

std::optional<KeyPosition> KeyPosition::fromKeysym(std::uint32_t keysym) {
    // Upper-case Latin letters are the shifted symbols of the letter keys.
    if (keysym >= 0x41 && keysym <= 0x5a)
        keysym += 0x20;
    return firstPosition([keysym](const KeyPosition& key) { return key.keysym == keysym; });
}

std::optional<KeyPosition> KeyPosition::fromQtKey(int key) {
    return firstPosition([key](const KeyPosition& position) { return position.qtKey == key; });
}

std::optional<KeyPosition> KeyPosition::fromEvent(const QKeyEvent& event) {
    if (event.nativeScanCode() != 0)
        if (auto position = fromXKeycode(event.nativeScanCode()))
            return position;
    if (isKeypadEvent(event))
        if (auto position = firstPosition([&event](const KeyPosition& key) {
                return key.qtKey == event.key() && key.keysym >= 0xff80 && key.keysym <= 0xffbd;
            }))
            return position;
    return fromQtKey(event.key());
}

} // namespace vistrel
