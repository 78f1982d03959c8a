#include "VistrelKit/Keyboard/KeyPosition.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <set>

namespace vistrel {
namespace {

TEST(KeyPositionTests, StoredKeyCodesMapToTheirLinuxKeys) {
    const struct {
        std::uint16_t code;
        std::uint32_t xKeycode;
        std::uint32_t keysym;
        Qt::Key qtKey;
    } cases[] = {
        {VirtualKey::digit4, 13, 0x34, Qt::Key_4},
        {VirtualKey::digit5, 14, 0x35, Qt::Key_5},
        {VirtualKey::s, 39, 0x73, Qt::Key_S},
        {VirtualKey::escape, 9, 0xff1b, Qt::Key_Escape},
        {VirtualKey::grave, 49, 0x60, Qt::Key_QuoteLeft},
        {VirtualKey::upArrow, 111, 0xff52, Qt::Key_Up},
        {VirtualKey::f10, 76, 0xffc7, Qt::Key_F10},
        {VirtualKey::returnKey, 36, 0xff0d, Qt::Key_Return},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto position = KeyPosition::fromVirtualKeyCode(c.code);
        ASSERT_TRUE(position);
        EXPECT_EQ(position->xKeycode(), c.xKeycode);
        EXPECT_EQ(position->keysym, c.keysym);
        EXPECT_EQ(position->qtKey, c.qtKey);
        EXPECT_EQ(KeyPosition::fromXKeycode(c.xKeycode)->virtualKeyCode, c.code);
    }
    EXPECT_FALSE(KeyPosition::fromVirtualKeyCode(128));
}

TEST(KeyPositionTests, EveryPositionIsOneKeyBothWays) {
    std::set<std::uint32_t> keycodes;
    for (std::uint32_t code = 0; code < 128; ++code)
        if (const auto position = KeyPosition::fromVirtualKeyCode(code)) {
            EXPECT_TRUE(keycodes.insert(position->xKeycode()).second) << code;
            EXPECT_EQ(KeyPosition::fromXKeycode(position->xKeycode())->virtualKeyCode, code);
        }
}

TEST(KeyPositionTests, EventsMapByScanCodeFirstSoOtherLayoutsReachThePosition) {
    // A Korean layout's S key types a Hangul letter: its Qt key is no Latin letter, but the
    // X key code still names the S position.
    const QKeyEvent korean(QEvent::KeyPress, 0x3134, Qt::NoModifier, 39, 0x0ea4, 0, "ㄴ");
    EXPECT_EQ(KeyPosition::fromEvent(korean)->virtualKeyCode, VirtualKey::s);

    const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_R, Qt::ShiftModifier, "R");
    EXPECT_EQ(KeyPosition::fromEvent(synthetic)->virtualKeyCode, VirtualKey::r);

    const QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(KeyPosition::fromEvent(keypadEnter)->virtualKeyCode, VirtualKey::keypadEnter);
    const QKeyEvent keypadOne(QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, "1");
    EXPECT_EQ(KeyPosition::fromEvent(keypadOne)->virtualKeyCode, 0x53);
    const QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
    EXPECT_EQ(KeyPosition::fromEvent(one)->virtualKeyCode, 0x12);
}

TEST(KeyPositionTests, KeysymsOfShiftedLettersFindTheLetterKey) {
    EXPECT_EQ(KeyPosition::fromKeysym(0x53)->virtualKeyCode, VirtualKey::s);
    EXPECT_EQ(KeyPosition::fromKeysym(0x73)->virtualKeyCode, VirtualKey::s);
    EXPECT_FALSE(KeyPosition::fromKeysym(0x0ea4));
}

} // namespace
} // namespace vistrel
