#pragma once

#include <QString>

namespace vistrel {

// The error of clips and of choosing what to record.
enum class ClipFailure {
    unreadable,  // a clip or a recording request that cannot be used
    interrupted, // the recorded display or window changed or went away
};

// The localised text shown for the failure.
const QString& errorDescription(ClipFailure failure);

} // namespace vistrel
