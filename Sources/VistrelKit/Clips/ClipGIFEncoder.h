#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

namespace vistrel {

// Turns a clip's trimmed range into an endlessly looping GIF of 10 frames a second, each the
// source frame shown at its time, scaled so that the longer side is at most the long edge,
// with a palette of its own.
namespace ClipGIFEncoder {

// Writes the GIF to `output`; throws CancellationError between frames when the task is
// cancelled.
Result<void, ClipMediaError> encode(const ClipSnapshot& snapshot, int longEdge,
                                    const QString& output);

} // namespace ClipGIFEncoder

} // namespace vistrel
