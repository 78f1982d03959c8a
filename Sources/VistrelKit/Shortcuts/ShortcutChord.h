#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace vistrel {

// One keyboard chord in its stored form: the physical key's code in the numbering the stored
// settings use (19 is "2", 20 "3", 21 "4", 23 "5", 53 Escape) and a modifier mask (command
// 0x100, shift 0x200, option 0x800, control 0x1000). The key table maps them to X keys.
struct ShortcutChord {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;
    static constexpr std::uint32_t allowedModifiers = command | shift | option | control;
    static constexpr std::uint32_t maximumKeyCode = 127;

    // The default alternative region chord and the other one offered.
    static const ShortcutChord coexist;
    static const ShortcutChord legacyCoexist;
    // The desktop's own screenshot chords.
    static const ShortcutChord systemDisplay;
    static const ShortcutChord systemRegion;
    static const ShortcutChord systemPalette;
    static const ShortcutChord systemDisplayClipboard;
    static const ShortcutChord systemRegionClipboard;

    // Display, region, palette.
    static const std::vector<ShortcutChord>& mainScreenshotChords();
    // The main chords, then the two clipboard chords: the group the desktop may own.
    static const std::vector<ShortcutChord>& screenshotGroup();

    bool requiresSystemObservation() const;
    // Some modifier, none outside the allowed mask, and a key code of at most 127.
    bool isValid() const;

    // The chord as Linux shows it ("Ctrl+Shift+4"); empty for a key outside the key table.
    QKeySequence keySequence() const;
    QString label() const { return keySequence().toString(QKeySequence::NativeText); }

    bool operator==(const ShortcutChord&) const = default;
    auto operator<=>(const ShortcutChord&) const = default;
};

Json encodeJson(const ShortcutChord& chord);
// Checks only the integer ranges: an invalid chord decodes.
ShortcutChord decodeShortcutChord(const Json& json);

} // namespace vistrel

template <>
struct std::hash<vistrel::ShortcutChord> {
    std::size_t operator()(const vistrel::ShortcutChord& chord) const noexcept {
        return (std::size_t(chord.keyCode) << 32) ^ chord.modifiers;
    }
};
