#pragma once

#include <optional>

namespace vistrel {

// The pauses of one running recording, in seconds of one monotonic clock (the system uptime,
// the clock the stream stamps its frames with), so paused samples can be dropped and later
// ones moved up to close the gap.
struct RecordingTimeline {
    bool paused = false;
    // The length of every finished pause.
    double excluded = 0;
    // Set exactly while paused.
    std::optional<double> pauseStart;
    std::optional<double> resumedAt;

    // Starts or ends a pause at `time`; false, and nothing changed, for a time that is negative,
    // not finite or before the last change, or for the state it already has.
    bool setPaused(bool pause, double time);
    // The file time of a sample taken at `time`; none while paused or for a sample taken
    // during the pause but delivered after it.
    std::optional<double> mapped(double time) const;
    // The unpaused time between two source times; `start` is the first frame's time, before
    // which no pause can have ended.
    double activeDuration(double start, double end) const;

    bool operator==(const RecordingTimeline&) const = default;
};

} // namespace vistrel
