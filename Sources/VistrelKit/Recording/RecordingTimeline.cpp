#include "VistrelKit/Recording/RecordingTimeline.h"

#include <cmath>

namespace vistrel {

bool RecordingTimeline::setPaused(bool pause, double time) {
    if (!std::isfinite(time) || time < 0 || pause == paused)
        return false;
    if (pause) {
        if (resumedAt && *resumedAt > time)
            return false;
        pauseStart = time;
        paused = true;
        return true;
    }
    if (!pauseStart || *pauseStart > time)
        return false;
    excluded += time - *pauseStart;
    pauseStart.reset();
    resumedAt = time;
    paused = false;
    return true;
}

std::optional<double> RecordingTimeline::mapped(double time) const {
    if (!std::isfinite(time) || time < 0 || paused || (resumedAt && time < *resumedAt))
        return std::nullopt;
    return time - excluded;
}

double RecordingTimeline::activeDuration(double start, double end) const {
    if (!std::isfinite(start) || !std::isfinite(end) || start > end)
        return 0;
    double duration = end - start - excluded;
    if (pauseStart && end >= *pauseStart)
        duration -= end - *pauseStart;
    return duration < 0 ? 0 : duration;
}

} // namespace vistrel
