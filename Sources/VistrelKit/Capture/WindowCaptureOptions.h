#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <array>

namespace vistrel {

// How a window capture looks: by default with the window's shadow and nothing else, over a
// transparent background. Stored as JSON with the keys "includesShadow", "includesCursor",
// "capturesOffscreenPortion", "trimTransparentEdges" and "background", all required.
struct WindowCaptureOptions {
    enum class Background { transparent, white, black };

    bool includesShadow = true;
    bool includesCursor = false;
    bool capturesOffscreenPortion = false;
    // Only over a transparent background.
    bool trimTransparentEdges = false;
    Background background = Background::transparent;

    Result<WindowCaptureOptions, DocumentFailure> validated() const;
    WindowCaptureOptions forCapture(bool excludingShadow) const;

    // Decoding checks types and names only; callers validate.
    OrderedJson toJson() const;
    static WindowCaptureOptions fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const WindowCaptureOptions&) const = default;
};

template <>
struct RawValues<WindowCaptureOptions::Background> {
    static constexpr std::array<std::string_view, 3> names = {"transparent", "white", "black"};
};

} // namespace vistrel
