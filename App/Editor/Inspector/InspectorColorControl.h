#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vistrel {

class MarkupInspector;

// A swatch button beside a hex field: the button opens the picker, standing in for a colour well.
QWidget* inspectorColorControl(MarkupInspector& inspector, const QString& title,
                               const InkColor& value, std::function<void(const InkColor&)> apply);

namespace InspectorColorControl {

// Apart from the row so that tests can give it text directly.
std::optional<InkColor> parse(const QString& text);

} // namespace InspectorColorControl

} // namespace vistrel
