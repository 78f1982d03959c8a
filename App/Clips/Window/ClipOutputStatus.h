#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipExportOptions.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vistrel::ClipOutputStatus {

// What the chosen output will give, one fact a line; none when the document or the options
// are invalid (the status line then keeps what it shows).
std::optional<QString> guidance(const ClipDocument& document, const ClipExportOptions& options);

// The size of a written output, as a file size in the user's locale.
QString saved(std::int64_t bytes);

} // namespace vistrel::ClipOutputStatus
