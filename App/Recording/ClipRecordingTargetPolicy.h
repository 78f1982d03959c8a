#pragma once

#include "App/Recording/ClipCaptureTarget.h"
#include "App/Recording/ClipRecordingContentSnapshot.h"

#include <cstdint>
#include <vector>

namespace vistrel {

// Whether a recording target is still what the user chose. Every comparison is exact: a
// display that moved, changed its resolution or its scale makes the target unavailable.
namespace ClipRecordingTargetPolicy {

// Finite, with a positive width and height and finite far edges.
bool validRect(const Rect& rect);

// `requireShareable` also compares the shareable frame and size that were taken with the
// target; `ownPID` is this process, whose windows are never recorded.
bool matches(const ClipCaptureTarget& target,
             const std::vector<ClipRecordingDisplaySnapshot>& displays,
             const std::vector<ClipRecordingWindowSnapshot>& windows, bool requireShareable,
             std::int32_t ownPID);

} // namespace ClipRecordingTargetPolicy

} // namespace vistrel
