#pragma once

#include <QString>

#include <array>

namespace vistrel {

// The two sounds of the interface's cues.
enum class FeedbackCue { click, shutter };

inline constexpr std::array<FeedbackCue, 2> allFeedbackCues{FeedbackCue::click,
                                                            FeedbackCue::shutter};

// The name of the cue's sound file, without its ".wav".
inline QString resourceName(FeedbackCue cue) {
    return cue == FeedbackCue::click ? QStringLiteral("feedback-click")
                                     : QStringLiteral("feedback-shutter");
}

} // namespace vistrel
