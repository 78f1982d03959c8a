#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vistrel {

class MarkupInspector;

// The inspector's colour row: a swatch button for the picker and a field for typing hex. Text
// that is not a colour is put back to the colour in use; a picked colour reaches `apply`
// unrounded, though the field can show it only in hex.
QWidget* inspectorColorControl(MarkupInspector& inspector, const QString& title,
                               const InkColor& value, std::function<void(const InkColor&)> apply);

namespace InspectorColorControl {

// Reads what was typed into the field; stray '#' and spaces at either end do not count.
std::optional<InkColor> parse(const QString& text);

} // namespace InspectorColorControl

} // namespace vistrel
