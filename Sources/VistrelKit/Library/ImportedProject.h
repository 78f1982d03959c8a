#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Recognition/StoredText.h"

#include <cstdint>
#include <optional>

namespace vistrel {

// A project package as read for import: the shot (under a fresh id) and its stored text.
struct ImportedProject {
    RenderSnapshot snapshot;
    std::optional<StoredText> text;
    std::int64_t encodedByteCount = 0;
};

} // namespace vistrel
