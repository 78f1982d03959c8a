#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipExportOptions.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ClipFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <optional>

namespace vistrel {

// What an export of a clip will be, before anything is encoded: its size, its frames, whether
// the trim range must first be shortened, and what becomes of the sound.
struct ClipExportGuidance {
    enum class AudioPolicy {
        silentGIF,            // a GIF of a silent clip: nothing is lost
        removesSourceAudio,   // a GIF carries no sound
        preservesSourceAudio, // an MP4 keeps the clip's sound
        silentSource,         // an MP4 as silent as its clip
    };

    static constexpr int gifFramesPerSecond = 10;
    static constexpr double gifLongestSeconds = 30.0;

    PixelSize pixelSize;
    std::optional<int> nominalFramesPerSecond; // GIF only
    std::optional<int> frameCount;             // GIF only, and only when no trim is required
    bool requiresTrim = false;
    AudioPolicy audioPolicy = AudioPolicy::silentSource;

    // The document's validation failure, or ClipFailure::invalid for a long edge other than
    // 640 or 960 (whatever the format). Pure: callable on any thread.
    static Result<ClipExportGuidance, ClipFailure> make(const ClipDocument& document,
                                                        const ClipExportOptions& options);

    // A GIF's frame size for a clip: scaled down (never up) so that the longer side is at most
    // `longEdge`, each side floored and at least 2.
    static PixelSize gifPixelSize(PixelSize clip, int longEdge);
    // The GIF frames of a range of `seconds`: one per tenth of a second begun, at least 1.
    static int gifFrameCount(double seconds);
    static bool isAcceptedLongEdge(int longEdge);

    bool operator==(const ClipExportGuidance&) const = default;
};

} // namespace vistrel
