#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vistrel {

class MarkupInspector;

// One row for a colour: a swatch that opens the ink picker, beside a field to type it in hex.
// A typing mistake puts the last good colour back in the field. A picked colour is applied as
// picked; only its text is rounded to whole 8-bit channels.
QWidget* inspectorColorControl(MarkupInspector& inspector, const QString& title,
                               const InkColor& value, std::function<void(const InkColor&)> apply);

namespace InspectorColorControl {

// The colour in a typed text: '#' and spaces around it are ignored, and six hex digits must
// remain.
std::optional<InkColor> parse(const QString& text);

} // namespace InspectorColorControl

} // namespace vistrel
