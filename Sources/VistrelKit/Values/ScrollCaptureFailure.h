#pragma once

#include <QString>

namespace vistrel {

// The error of a scrolling capture.
enum class ScrollCaptureFailure {
    invalidFrame,
    invalidLimits,
    invalidState,
    sourceChanged,
    unorderedFrame,
    resourceLimit,
    encoding,
};

// The localised text shown for the failure.
const QString& errorDescription(ScrollCaptureFailure failure);

} // namespace vistrel
