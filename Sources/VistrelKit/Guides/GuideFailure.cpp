#include "VistrelKit/Guides/GuideFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(GuideFailure failure) {
    switch (failure) {
    case GuideFailure::invalid:
        return L10n::guideInvalid();
    case GuideFailure::capacity:
        return L10n::guideCapacity();
    case GuideFailure::unsupportedVersion:
        return L10n::guideFutureVersion();
    }
    return L10n::guideInvalid();
}

} // namespace vistrel
