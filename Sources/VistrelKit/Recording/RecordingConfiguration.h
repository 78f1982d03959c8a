#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ClipFailure.h"
#include "VistrelKit/Values/JsonCoding.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vistrel {

// What the user chose for a screen recording. Stored as JSON with the keys "fps", "quality",
// "resolution", "systemAudio", "showsClicks" and "showsShortcuts", all required.
struct RecordingConfiguration {
    // Bit-rate class.
    enum class Quality { compact, balanced, high };
    // The largest long edge of the recorded video, in pixels.
    enum class Resolution : int { original = 3840, fullHD = 1920, hd = 1280 };
    static constexpr std::array<Resolution, 3> allResolutions = {
        Resolution::original, Resolution::fullHD, Resolution::hd};

    // The defaults are the settings of a request that carries none.
    std::int64_t fps = 30;
    Quality quality = Quality::balanced;
    Resolution resolution = Resolution::original;
    bool systemAudio = false;
    bool showsClicks = false;
    bool showsShortcuts = false;

    static std::optional<Resolution> resolutionWithLongEdge(std::int64_t longEdge);

    // Unchanged when the frame rate is 15, 30 or 60.
    Result<RecordingConfiguration, ClipFailure> validated() const;

    // The encoder's average bits per second for video of `size`: pixels x fps x the quality's
    // bits per pixel, kept within 250,000 and 80,000,000.
    std::int64_t bitrate(PixelSize size) const;
    // The recorded video's size for a source of `size`: scaled down (never up) to the
    // resolution's long edge, sides even and at least 2. Invalid frame rates and sources
    // outside 2...32,768 a side fail.
    Result<PixelSize, ClipFailure> outputSize(PixelSize source) const;

    // Decoding checks types and names only, not the frame rate.
    OrderedJson toJson() const;
    static RecordingConfiguration fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const RecordingConfiguration&) const = default;
};

template <>
struct RawValues<RecordingConfiguration::Quality> {
    static constexpr std::array<std::string_view, 3> names = {"compact", "balanced", "high"};
};

} // namespace vistrel
