#include "VistrelKit/Guides/GuidePackageError.h"

#include "VistrelKit/Values/FailureDescription.h"

namespace vistrel {

QString errorDescription(const GuidePackageError& error) {
    return describeFailure(error);
}

} // namespace vistrel
