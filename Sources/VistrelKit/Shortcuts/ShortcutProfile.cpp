#include "VistrelKit/Shortcuts/ShortcutProfile.h"

#include "VistrelKit/Foundation/Json.h"

#include <unordered_set>

namespace vistrel {

QString ShortcutProfile::ValidationError::description() const {
    switch (kind) {
    case Kind::duplicateID:
        return QStringLiteral("duplicate binding id \"%1\"").arg(id);
    case Kind::duplicateChord:
        return QStringLiteral("duplicate chord %1:%2").arg(chord.keyCode).arg(chord.modifiers);
    case Kind::invalidChord:
        return QStringLiteral("invalid chord of binding \"%1\"").arg(id);
    case Kind::unsupportedCommand:
        return QStringLiteral("unsupported command %1")
            .arg(QString::fromUtf8(rawValue(command).data(), rawValue(command).size()));
    case Kind::emptyID:
        break;
    }
    return QStringLiteral("empty binding id");
}

const QStringList& ShortcutProfile::choiceIDs() {
    static const QStringList ids{QStringLiteral("command-shift-2"),
                                 QStringLiteral("command-option-2")};
    return ids;
}

std::optional<ShortcutProfile::ValidationError>
ShortcutProfile::validate(const std::set<CaptureShortcutCommand>& supportedCommands) const {
    std::unordered_set<QString> ids;
    std::unordered_set<ShortcutChord> chords;
    for (const ShortcutBinding& binding : bindings) {
        if (binding.id.trimmed().isEmpty())
            return ValidationError::emptyID();
        if (!ids.insert(binding.id).second)
            return ValidationError::duplicateID(binding.id);
        if (!binding.chord.isValid())
            return ValidationError::invalidChord(binding.id);
        if (!chords.insert(binding.chord).second)
            return ValidationError::duplicateChord(binding.chord);
        if (!supportedCommands.contains(binding.command))
            return ValidationError::unsupportedCommand(binding.command);
    }
    return std::nullopt;
}

ShortcutProfile ShortcutProfile::coexist(ShortcutChord chord) {
    return {{{QStringLiteral("coexist.region"), CaptureShortcutCommand::captureRegion, chord}}};
}

ShortcutProfile ShortcutProfile::replacement(bool display, bool region, bool palette,
                                             bool clipboard, ShortcutChord coexistChord) {
    ShortcutProfile profile = coexist(coexistChord);
    auto add = [&](const char* id, CaptureShortcutCommand command, ShortcutChord chord) {
        profile.bindings.push_back({QString::fromLatin1(id), command, chord});
    };
    if (display)
        add("replacement.display", CaptureShortcutCommand::captureDisplay,
            ShortcutChord::systemDisplay);
    if (region)
        add("replacement.region", CaptureShortcutCommand::captureRegion,
            ShortcutChord::systemRegion);
    if (palette)
        add("replacement.palette", CaptureShortcutCommand::capturePalette,
            ShortcutChord::systemPalette);
    if (clipboard) {
        add("replacement.displayClipboard", CaptureShortcutCommand::captureDisplayClipboard,
            ShortcutChord::systemDisplayClipboard);
        add("replacement.regionClipboard", CaptureShortcutCommand::captureRegionClipboard,
            ShortcutChord::systemRegionClipboard);
    }
    return profile;
}

ShortcutProfile ShortcutProfile::migrated(std::optional<bool> mode, bool legacyDisplay,
                                          bool legacyRegion, ShortcutChord coexistChord) {
    if (mode)
        return *mode ? replacement(true, true, true, true, coexistChord) : coexist(coexistChord);
    return replacement(legacyDisplay, legacyRegion, false, false, coexistChord);
}

int ShortcutProfile::resolvedLegacyIndex(const std::optional<QString>& id,
                                         std::optional<int> /*legacyIndex*/, bool migrated) {
    // An old "command-option-2" predates the migration and meant another chord then.
    if (!id || !migrated)
        return 0;
    return *id == choiceIDs().at(1) ? 1 : 0;
}

Json encodeJson(const ShortcutProfile& profile) {
    Json bindings = Json::array();
    for (const ShortcutBinding& binding : profile.bindings)
        bindings.push_back(encodeJson(binding));
    return Json{{"bindings", bindings}};
}

ShortcutProfile decodeShortcutProfile(const Json& json) {
    if (!json.is_object())
        throw JsonDecodeError("a profile is an object");
    const Json& bindings = requiredField(json, "bindings");
    if (!bindings.is_array())
        throw JsonDecodeError("bindings is an array");
    ShortcutProfile profile;
    for (const Json& binding : bindings)
        profile.bindings.push_back(decodeShortcutBinding(binding));
    return profile;
}

} // namespace vistrel
