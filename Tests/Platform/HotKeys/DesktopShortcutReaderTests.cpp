#include "Platform/HotKeys/SystemShortcutReader.h"

#include <gtest/gtest.h>

using namespace vistrel;

TEST(DesktopShortcutReader, ReadsGnomeAccelerators) {
    EXPECT_EQ(DesktopShortcutReader::chordFromGnomeAccelerator("<Primary><Shift>4"),
              ShortcutChord::systemRegion);
    EXPECT_EQ(DesktopShortcutReader::chordFromGnomeAccelerator("<Control><Shift><Super>3"),
              ShortcutChord::systemDisplayClipboard);
    EXPECT_EQ(DesktopShortcutReader::chordFromGnomeAccelerator("<Shift><Hyper>4"), std::nullopt);
    // A key alone is no chord we could hold.
    EXPECT_EQ(DesktopShortcutReader::chordFromGnomeAccelerator("4"), std::nullopt);

    const QString listing =
        "org.gnome.shell.keybindings screenshot ['<Shift>Print', '<Primary><Shift>3']\n"
        "org.gnome.shell.keybindings show-screenshot-ui ['<Primary><Shift>5']\n"
        "org.gnome.shell.keybindings toggle-overview ['<Primary><Shift>4']\n"
        "org.gnome.settings-daemon.plugins.media-keys area-screenshot-clip '<Primary><Shift>4'\n";
    EXPECT_EQ(
        DesktopShortcutReader::gnomeScreenshotChords(listing),
        (std::vector<ShortcutChord>{ShortcutChord::systemDisplay, ShortcutChord::systemPalette,
                                    ShortcutChord::systemRegion}));
}

TEST(DesktopShortcutReader, ReadsKdeGlobalShortcuts) {
    const QString config = "[kwin]\n"
                           "Expose=Ctrl+Shift+4,Ctrl+F9,Toggle Present Windows\n"
                           "[screenshots.desktop]\n"
                           "RectangularRegionScreenShot=Ctrl+Shift+4\tMeta+Shift+Print,"
                           "Meta+Shift+Print,Capture Rectangular Region\n"
                           "FullScreenScreenShot=none,Shift+Print,Capture Entire Desktop\n"
                           "_launch=Ctrl+Shift+3,Print,Screenshots\n";
    EXPECT_EQ(
        DesktopShortcutReader::kdeScreenshotChords(config),
        (std::vector<ShortcutChord>{ShortcutChord::systemRegion, ShortcutChord::systemDisplay}));
}

TEST(DesktopShortcutReader, ReportsOneEntryPerChordAndFailsOnUnreadableSettings) {
    DesktopShortcutReader reader(
        {[] { return std::optional<std::vector<ShortcutChord>>({ShortcutChord::systemRegion}); }});
    const SystemShortcutSnapshot snapshot = reader.snapshot();
    ASSERT_TRUE(snapshot.readSucceeded);
    ASSERT_EQ(snapshot.entries.size(), 5u);
    EXPECT_EQ(snapshot.state(ShortcutChord::systemRegion), SystemShortcutState::enabled);
    EXPECT_EQ(snapshot.state(ShortcutChord::systemDisplay), SystemShortcutState::disabled);

    DesktopShortcutReader broken({[] { return std::optional<std::vector<ShortcutChord>>(); }});
    EXPECT_FALSE(broken.snapshot().readSucceeded);

    // No desktop present: nothing binds the chords.
    DesktopShortcutReader none({DesktopShortcutReader::kde("/nonexistent/kglobalshortcutsrc")});
    EXPECT_EQ(none.snapshot().state(ShortcutChord::systemRegion), SystemShortcutState::disabled);
}
