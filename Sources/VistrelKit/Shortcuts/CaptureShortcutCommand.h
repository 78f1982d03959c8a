#pragma once

#include "VistrelKit/Values/JsonCoding.h"

#include <array>
#include <string_view>

namespace vistrel {

// What a global capture chord starts.
enum class CaptureShortcutCommand {
    captureDisplay,
    captureRegion,
    capturePalette,
    captureDisplayClipboard,
    captureRegionClipboard,
};

template <>
struct RawValues<CaptureShortcutCommand> {
    static constexpr std::array<std::string_view, 5> names = {
        "capture.display", "capture.region", "capture.palette", "capture.display.clipboard",
        "capture.region.clipboard"};
};

} // namespace vistrel
