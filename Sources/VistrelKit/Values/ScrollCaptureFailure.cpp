#include "VistrelKit/Values/ScrollCaptureFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(ScrollCaptureFailure failure) {
    switch (failure) {
    case ScrollCaptureFailure::sourceChanged:
        return L10n::scrollCaptureSourceChanged();
    case ScrollCaptureFailure::resourceLimit:
        return L10n::scrollCaptureLimit();
    default:
        return L10n::scrollCaptureRetry();
    }
}

} // namespace vistrel
