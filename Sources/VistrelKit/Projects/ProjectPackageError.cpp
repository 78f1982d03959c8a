#include "VistrelKit/Projects/ProjectPackageError.h"

#include "VistrelKit/Values/FailureDescription.h"

namespace vistrel {

QString errorDescription(const ProjectPackageError& error) {
    return describeFailure(error);
}

} // namespace vistrel
