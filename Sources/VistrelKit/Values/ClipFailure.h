#pragma once

#include <QString>

namespace vistrel {

// The error of clips and their recording settings.
enum class ClipFailure {
    invalid, // settings or data that break their rules
};

// The localised text shown for the failure.
const QString& errorDescription(ClipFailure failure);

} // namespace vistrel
