#include "VistrelKit/Shortcuts/ShortcutChord.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Keyboard/KeyModifiers.h"
#include "VistrelKit/Keyboard/KeyPosition.h"

#include <algorithm>
#include <limits>

namespace vistrel {

namespace {
constexpr std::uint32_t commandShift = ShortcutChord::command | ShortcutChord::shift;
constexpr std::uint32_t controlCommandShift = ShortcutChord::control | commandShift;

std::uint32_t readUInt32(const Json& value) {
    const std::uint64_t number = readUInt64(value);
    if (number > std::numeric_limits<std::uint32_t>::max())
        throw JsonDecodeError("chord value out of range");
    return static_cast<std::uint32_t>(number);
}
} // namespace

const ShortcutChord ShortcutChord::coexist{19, commandShift};
const ShortcutChord ShortcutChord::legacyCoexist{19, command | option};
const ShortcutChord ShortcutChord::systemDisplay{20, commandShift};
const ShortcutChord ShortcutChord::systemRegion{21, commandShift};
const ShortcutChord ShortcutChord::systemPalette{23, commandShift};
const ShortcutChord ShortcutChord::systemDisplayClipboard{20, controlCommandShift};
const ShortcutChord ShortcutChord::systemRegionClipboard{21, controlCommandShift};

const std::vector<ShortcutChord>& ShortcutChord::mainScreenshotChords() {
    static const std::vector<ShortcutChord> chords{systemDisplay, systemRegion, systemPalette};
    return chords;
}

const std::vector<ShortcutChord>& ShortcutChord::screenshotGroup() {
    static const std::vector<ShortcutChord> chords{systemDisplay, systemRegion, systemPalette,
                                                   systemDisplayClipboard, systemRegionClipboard};
    return chords;
}

bool ShortcutChord::requiresSystemObservation() const {
    const auto& group = screenshotGroup();
    return std::find(group.begin(), group.end(), *this) != group.end();
}

bool ShortcutChord::isValid() const {
    return modifiers != 0 && (modifiers & ~allowedModifiers) == 0 && keyCode <= maximumKeyCode;
}

QKeySequence ShortcutChord::keySequence() const {
    const auto position = KeyPosition::fromVirtualKeyCode(keyCode);
    if (!position)
        return {};
    return QKeySequence(QKeyCombination(KeyModifiers::fromCarbon(modifiers).qt(), position->qtKey));
}

Json encodeJson(const ShortcutChord& chord) {
    return Json{{"keyCode", chord.keyCode}, {"modifiers", chord.modifiers}};
}

ShortcutChord decodeShortcutChord(const Json& json) {
    if (!json.is_object())
        throw JsonDecodeError("a chord is an object");
    return ShortcutChord{readUInt32(requiredField(json, "keyCode")),
                         readUInt32(requiredField(json, "modifiers"))};
}

} // namespace vistrel
