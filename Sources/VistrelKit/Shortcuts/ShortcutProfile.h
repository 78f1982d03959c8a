#pragma once

#include "VistrelKit/Shortcuts/ShortcutBinding.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace vistrel {

// The global capture chords in force, in registration order. Coexist mode keeps the desktop's
// screenshot chords and adds one alternative region chord; replacement mode also takes over
// the desktop's chords, which may only be held while the desktop has switched them off.
struct ShortcutProfile {
    std::vector<ShortcutBinding> bindings;

    struct ValidationError {
        enum class Kind { duplicateID, duplicateChord, invalidChord, unsupportedCommand, emptyID };
        Kind kind = Kind::emptyID;
        // The binding id of duplicateID and invalidChord.
        QString id;
        ShortcutChord chord;
        CaptureShortcutCommand command = CaptureShortcutCommand::captureRegion;

        static ValidationError duplicateID(QString id) { return {Kind::duplicateID, id, {}, {}}; }
        static ValidationError duplicateChord(ShortcutChord chord) {
            return {Kind::duplicateChord, {}, chord, {}};
        }
        static ValidationError invalidChord(QString id) { return {Kind::invalidChord, id, {}, {}}; }
        static ValidationError unsupportedCommand(CaptureShortcutCommand command) {
            return {Kind::unsupportedCommand, {}, {}, command};
        }
        static ValidationError emptyID() { return {}; }

        // A short English description, for log lines and messages that show the reason.
        QString description() const;
        bool operator==(const ValidationError&) const = default;
    };

    // The stored ids of the alternative chords: ⌘⇧2 ("command-shift-2"), ⌘⌥2.
    static const QStringList& choiceIDs();

    // The first problem found, in binding order; none for a valid profile.
    std::optional<ValidationError>
    validate(const std::set<CaptureShortcutCommand>& supportedCommands) const;

    static ShortcutProfile coexist(ShortcutChord chord);
    static ShortcutProfile replacement(bool display, bool region, bool palette, bool clipboard,
                                       ShortcutChord coexistChord);
    // The profile older settings select; `mode` is absent when only the legacy flags exist.
    static ShortcutProfile migrated(std::optional<bool> mode, bool legacyDisplay, bool legacyRegion,
                                    ShortcutChord coexistChord);
    // The index into choiceIDs() of the stored choice; the legacy index plays no part.
    static int resolvedLegacyIndex(const std::optional<QString>& id, std::optional<int> legacyIndex,
                                   bool migrated);

    bool operator==(const ShortcutProfile&) const = default;
};

Json encodeJson(const ShortcutProfile& profile);
// Decoding does not validate.
ShortcutProfile decodeShortcutProfile(const Json& json);

} // namespace vistrel
