#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vistrel {

class MarkupInspector;

// The colour row: a swatch that opens the ink picker, and a field for the colour in hex.
QWidget* inspectorColorControl(MarkupInspector& inspector, const QString& title,
                               const InkColor& value, std::function<void(const InkColor&)> apply);

namespace InspectorColorControl {

// Separate from the row, so that tests can read text without building a window.
std::optional<InkColor> parse(const QString& text);

} // namespace InspectorColorControl

} // namespace vistrel
