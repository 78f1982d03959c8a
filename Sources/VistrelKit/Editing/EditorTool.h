#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace vistrel {

// The editor's tools, stored by name.
enum class EditorTool {
    select,
    crop,
    arrow,
    rectangle,
    ellipse,
    text,
    pen,
    highlight,
    redact,
    line,
    number,
    magnifier,
    spotlight,
    image,
    curvedArrow,
    callout,
    eyedropper,
    ruler,
};

template <>
struct RawValues<EditorTool> {
    static constexpr std::array<std::string_view, 18> names = {
        "select",    "crop",      "arrow",       "rectangle", "ellipse",    "text",
        "pen",       "highlight", "redact",      "line",      "number",     "magnifier",
        "spotlight", "image",     "curvedArrow", "callout",   "eyedropper", "ruler"};
};

namespace EditorTools {

// The annotation kind of the same name; none for select, crop, eyedropper and ruler.
std::optional<AnnotationKind> kind(EditorTool tool);
// The tool of the same name as the kind.
EditorTool tool(AnnotationKind kind);
// The upper-case letter the tool bar shows and the keyboard takes.
QChar shortcut(EditorTool tool);
QString localizedName(EditorTool tool);

} // namespace EditorTools

} // namespace vistrel
