#pragma once

#include "VistrelKit/Values/JsonCoding.h"

#include <array>
#include <optional>
#include <string_view>

namespace vistrel {

// The forms a clip leaves the program in.
enum class ClipFormat { mp4, gif };

template <>
struct RawValues<ClipFormat> {
    static constexpr std::array<std::string_view, 2> names = {"mp4", "gif"};
};

// What an export writes: its format, and the bound of a GIF's longer side (640 or 960; the
// MP4 choice carries 960).
struct ClipExportOptions {
    ClipFormat format = ClipFormat::mp4;
    int gifLongEdge = 960;

    bool operator==(const ClipExportOptions&) const = default;
};

// The choices of the clip window's output menu, in its order.
enum class ClipOutputChoice { mp4 = 0, gif960 = 1, gif640 = 2 };

constexpr std::array<ClipOutputChoice, 3> allClipOutputChoices = {
    ClipOutputChoice::mp4, ClipOutputChoice::gif960, ClipOutputChoice::gif640};

// The choice of a stored menu position, or none for another number.
std::optional<ClipOutputChoice> clipOutputChoice(int rawValue);
ClipExportOptions options(ClipOutputChoice choice);

} // namespace vistrel
