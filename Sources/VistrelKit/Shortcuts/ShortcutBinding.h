#pragma once

#include "VistrelKit/Shortcuts/CaptureShortcutCommand.h"
#include "VistrelKit/Shortcuts/ShortcutChord.h"

#include <QString>

namespace vistrel {

// One chord bound to one command under an id that is unique within its profile.
struct ShortcutBinding {
    QString id;
    CaptureShortcutCommand command = CaptureShortcutCommand::captureRegion;
    ShortcutChord chord;

    bool operator==(const ShortcutBinding&) const = default;
};

Json encodeJson(const ShortcutBinding& binding);
ShortcutBinding decodeShortcutBinding(const Json& json);

} // namespace vistrel
