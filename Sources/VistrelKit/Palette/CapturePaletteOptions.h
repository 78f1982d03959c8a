#pragma once

#include "VistrelKit/Palette/CapturePalette.h"

#include <array>
#include <optional>

namespace vistrel {

// The rules of the palette's options popover without its controls: which sections a mode
// shows, the items of its size list, what a control's new value makes of the configuration, and
// how high the popover is.
namespace CapturePaletteOptions {

// What each control stands for.
enum class Control {
    delay = 0,
    size = 1,
    windowShadow = 2,
    windowCursor = 3,
    resolution = 4,
    frameRate = 5,
    quality = 6,
    microphone = 7,
    systemAudio = 8,
    pointer = 9,
    clicks = 10,
    shortcuts = 11,
    customWidth = 20,
    customHeight = 21,
};

// The size list: a free selection, three fixed sizes, three ratios, then the custom item.
inline constexpr int customSizeIndex = 7;
std::optional<CaptureRegionPreset> sizePreset(int index);
// The item of a preset; any preset outside the list is custom.
int sizeIndex(const std::optional<CaptureRegionPreset>& preset);
bool showsCustomSize(const std::optional<CaptureRegionPreset>& preset);

bool showsSize(CapturePalette::Mode mode);
bool showsWindow(CapturePalette::Mode mode);
bool showsRecording(CapturePalette::Mode mode);

inline constexpr std::array<std::int64_t, 3> frameRates = {15, 30, 60};
// 15 and 60 select themselves; any other rate shows as 30.
int frameRateIndex(std::int64_t fps);

// The configuration after a control took `value` (an item index, 0 or 1 for a check box, or the
// number typed into a size field): the recording settings and window options are always set
// afterwards. None when the change is ignored: an unknown control, an index outside its list, or
// a preset that would break the size rule.
std::optional<CapturePalette::Configuration>
applied(const CapturePalette::Configuration& configuration, int control, std::int64_t value);

// The popover's height in points for the configuration.
double height(const CapturePalette::Configuration& configuration);

} // namespace CapturePaletteOptions

} // namespace vistrel
