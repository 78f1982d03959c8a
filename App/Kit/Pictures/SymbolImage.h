#pragma once

#include "App/Kit/Pictures/Glyph.h"

#include <optional>

namespace vistrel {

// The interface symbols by the names the windows ask for ("checkmark", "doc.on.doc",
// "xmark", ...); a name without a drawing has no symbol, and the control then shows none.
namespace SymbolImage {
std::optional<Glyph> named(const QString& name);
}

} // namespace vistrel
