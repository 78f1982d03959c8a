#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vistrel {

class MarkupInspector;

// A colour row: a colour well beside a hexadecimal field. The field takes six hexadecimal
// digits, with number signs and spaces around them; anything else is refused and the field
// shows the last accepted colour again. The well opens the ink picker and applies its colour
// unrounded; only the text is rounded to 8 bits a channel.
QWidget* inspectorColorControl(MarkupInspector& inspector, const QString& title,
                               const InkColor& value, std::function<void(const InkColor&)> apply);

namespace InspectorColorControl {

// The colour a typed text names: "# " trimmed from both ends, then exactly six hexadecimal
// digits.
std::optional<InkColor> parse(const QString& text);

} // namespace InspectorColorControl

} // namespace vistrel
