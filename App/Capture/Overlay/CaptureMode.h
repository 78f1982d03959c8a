#pragma once

namespace vistrel {

// What an overlay selects; the raw values are the toolbar tags of the three still modes.
enum class CaptureMode { region = 0, window = 1, display = 2 };

} // namespace vistrel
