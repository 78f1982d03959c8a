#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QString>

namespace vistrel {

// The error of every guide operation; it never says which rule was broken.
enum class GuideFailure {
    invalid,  // a guide, step, argument or destination breaks a rule, or text does not fit
    capacity, // a limit on steps, held images, image bytes or package sizes is reached
    unsupportedVersion, // a document or package version other than 1
};

const QString& errorDescription(GuideFailure failure);

} // namespace vistrel
