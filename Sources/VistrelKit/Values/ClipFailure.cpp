#include "VistrelKit/Values/ClipFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(ClipFailure failure) {
    switch (failure) {
    case ClipFailure::invalid:
        return L10n::clipInvalid();
    }
    return L10n::clipInvalid();
}

} // namespace vistrel
