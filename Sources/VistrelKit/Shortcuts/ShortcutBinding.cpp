#include "VistrelKit/Shortcuts/ShortcutBinding.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

Json encodeJson(const ShortcutBinding& binding) {
    return Json{{"id", binding.id.toStdString()},
                {"command", rawValueJson(binding.command)},
                {"chord", encodeJson(binding.chord)}};
}

ShortcutBinding decodeShortcutBinding(const Json& json) {
    if (!json.is_object())
        throw JsonDecodeError("a binding is an object");
    return ShortcutBinding{QString::fromStdString(readString(requiredField(json, "id"))),
                           readRawValue<CaptureShortcutCommand>(requiredField(json, "command")),
                           decodeShortcutChord(requiredField(json, "chord"))};
}

} // namespace vistrel
