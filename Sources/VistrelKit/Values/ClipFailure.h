#pragma once

#include <QString>

namespace vistrel {

// The error of clips: their manifests, their media, their exports and choosing what to record.
enum class ClipFailure {
    invalid,            // a value, a setting or a movie that breaks its rules
    unsupportedVersion, // a manifest of a newer program
    unreadable,         // a clip, a movie or a recording request that cannot be used
    noFrames,           // a recording that delivered no frame
    busy,               // the export queue is full, or the clip is in use
    interrupted,        // the recorded display or window changed or went away
    encoding,           // an encoder, a stream or the check of its output failed
    destination,        // an export onto the clip's own movie, or an unknown GIF size
    gifRangeTooLong,    // a GIF of more than 30 seconds
};

// The localised text shown for the failure.
const QString& errorDescription(ClipFailure failure);

} // namespace vistrel
