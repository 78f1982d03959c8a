#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

namespace vistrel {

// Re-encodes a clip's trimmed range into an MP4 (H.264 at a high quality, AAC when the movie
// has sound, the index at the front). A stream copy could cut only at key frames.
namespace ClipMP4Encoder {

// The x264 settings of every export, also those of the benchmark's reference command.
inline constexpr const char* preset = "medium";
inline constexpr const char* constantRateFactor = "18";
inline constexpr int audioBitRate = 192000;

// Writes the range into the existing file at `output`; throws CancellationError between
// packets when the task is cancelled.
Result<void, ClipMediaError> encode(const ClipSnapshot& snapshot, const QString& output);

} // namespace ClipMP4Encoder

} // namespace vistrel
