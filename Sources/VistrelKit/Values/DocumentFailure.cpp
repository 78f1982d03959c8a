#include "VistrelKit/Values/DocumentFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(DocumentFailure failure) {
    switch (failure) {
    case DocumentFailure::invalid:
        return L10n::invalidDocument();
    case DocumentFailure::unsupportedVersion:
        return L10n::futureDocument();
    }
    return L10n::invalidDocument();
}

} // namespace vistrel
