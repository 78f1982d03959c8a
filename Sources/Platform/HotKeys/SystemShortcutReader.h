#pragma once

#include "VistrelKit/Shortcuts/SystemShortcutSnapshot.h"

#include <functional>
#include <optional>
#include <vector>

namespace vistrel {

// Reads which of the desktop's own screenshot chords are switched on. Read only: nothing here
// ever changes the desktop's settings.
class SystemShortcutReader {
public:
    virtual ~SystemShortcutReader() = default;
    virtual SystemShortcutSnapshot snapshot() = 0;
};

// The reading of the running desktop: GNOME's keybinding settings and KDE's global shortcut
// file, whichever is present. It reports one entry per screenshot chord, enabled where a
// desktop screenshot action is bound to that chord and off elsewhere; the reading fails when a
// present desktop's settings cannot be read.
class DesktopShortcutReader final : public SystemShortcutReader {
public:
    // The chords a desktop binds to its screenshot actions; none when its settings are present
    // but unreadable. A source for a desktop that is not there answers an empty list.
    using Source = std::function<std::optional<std::vector<ShortcutChord>>()>;

    // GNOME and KDE.
    DesktopShortcutReader();
    explicit DesktopShortcutReader(std::vector<Source> sources);

    SystemShortcutSnapshot snapshot() override;

    static Source gnome();
    static Source kde(QString configPath);

    // "<Primary><Shift>4" (GNOME) and "Ctrl+Shift+4" (KDE) as chords; none for keys outside
    // the key table.
    static std::optional<ShortcutChord> chordFromGnomeAccelerator(const QString& accelerator);
    static std::optional<ShortcutChord> chordFromPortableText(const QString& text);
    // The chords of KDE's "kglobalshortcutsrc" text bound to screenshot actions.
    static std::vector<ShortcutChord> kdeScreenshotChords(const QString& configText);
    // The chords of "gsettings list-recursively" output bound to screenshot actions.
    static std::vector<ShortcutChord> gnomeScreenshotChords(const QString& listing);

private:
    std::vector<Source> m_sources;
};

// A reading set by hand, for tests and self-checks.
class FakeSystemShortcutReader final : public SystemShortcutReader {
public:
    SystemShortcutSnapshot reading;
    int readCount = 0;
    SystemShortcutSnapshot snapshot() override {
        ++readCount;
        return reading;
    }
};

} // namespace vistrel
