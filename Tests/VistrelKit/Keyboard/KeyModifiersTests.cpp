#include "VistrelKit/Keyboard/KeyModifiers.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(KeyModifiersTests, StoredMasksMapToTheLinuxModifiers) {
    const struct {
        std::uint32_t carbon;
        std::uint64_t flags;
        Qt::KeyboardModifiers qt;
    } cases[] = {
        {0x300, (1u << 20) | (1u << 17), Qt::ControlModifier | Qt::ShiftModifier}, // command-shift
        {0x900, (1u << 20) | (1u << 19), Qt::ControlModifier | Qt::AltModifier},   // command-option
        {0x1100, (1u << 20) | (1u << 18), Qt::ControlModifier | Qt::MetaModifier}, // the stop chord
        {0, 0, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carbon);
        const KeyModifiers modifiers = KeyModifiers::fromCarbon(c.carbon);
        EXPECT_EQ(modifiers.carbon(), c.carbon);
        EXPECT_EQ(modifiers.flags(), c.flags);
        EXPECT_EQ(modifiers.qt(), c.qt);
        EXPECT_EQ(KeyModifiers::fromQt(c.qt), modifiers);
        EXPECT_EQ(KeyModifiers::fromFlags(c.flags), modifiers);
    }
}

TEST(KeyModifiersTests, BitsOutsideTheFourModifiersAreIgnored) {
    EXPECT_TRUE(KeyModifiers::fromCarbon(0x80 | 0x400 | 0x10000).isEmpty());
    EXPECT_EQ(KeyModifiers::fromQt(Qt::KeypadModifier | Qt::ShiftModifier),
              (KeyModifiers{.shift = true}));
}

} // namespace
} // namespace vistrel
