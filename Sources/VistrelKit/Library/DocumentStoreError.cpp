#include "VistrelKit/Library/DocumentStoreError.h"

#include "VistrelKit/Values/FailureDescription.h"

namespace vistrel {

QString errorDescription(const DocumentStoreError& error) {
    return describeFailure(error);
}

} // namespace vistrel
