#pragma once

namespace vistrel {

// How a window capture looks: by default with the window's shadow and nothing else, over a
// transparent background.
struct WindowCaptureOptions {
    enum class Background { transparent, white, black };

    bool includesShadow = true;
    bool includesCursor = false;
    bool capturesOffscreenPortion = false;
    // Only over a transparent background.
    bool trimTransparentEdges = false;
    Background background = Background::transparent;

    bool operator==(const WindowCaptureOptions&) const = default;
};

} // namespace vistrel
