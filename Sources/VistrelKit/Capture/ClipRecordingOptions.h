#pragma once

#include "VistrelKit/Recording/RecordingConfiguration.h"

namespace vistrel {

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
