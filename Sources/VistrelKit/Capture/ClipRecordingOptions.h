#pragma once

namespace vistrel {

// How a recording is encoded and what it shows besides the screen.
struct RecordingConfiguration {
    enum class Quality { compact, balanced, high };
    enum class Resolution { original, fullHD, hd };

    int framesPerSecond = 30;
    Quality quality = Quality::balanced;
    Resolution resolution = Resolution::original;
    bool systemAudio = false;
    bool showsClicks = false;
    bool showsShortcuts = false;

    bool operator==(const RecordingConfiguration&) const = default;
};

// What a recording started from the capture palette was asked for.
struct ClipRecordingOptions {
    bool microphone = false;
    bool showsCursor = true;
    // 0, 5 or 10.
    int delaySeconds = 0;
    RecordingConfiguration configuration;

    bool operator==(const ClipRecordingOptions&) const = default;
};

} // namespace vistrel
