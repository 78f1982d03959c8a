#include "VistrelKit/Updates/UpdateFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(UpdateFailure failure) {
    switch (failure) {
    case UpdateFailure::notConfigured:
        return L10n::updateNotConfigured();
    case UpdateFailure::unreachable:
        return L10n::updateUnreachable();
    case UpdateFailure::insecureAddress:
        return L10n::updateInsecureAddress();
    case UpdateFailure::feedInvalid:
        return L10n::updateFeedInvalid();
    case UpdateFailure::sizeMismatch:
    case UpdateFailure::signatureInvalid:
    case UpdateFailure::archiveInvalid:
    case UpdateFailure::unsafePath:
        return L10n::updateArchiveRefused();
    case UpdateFailure::notWritable:
        return L10n::updateNotWritable();
    case UpdateFailure::installFailed:
        return L10n::updateInstallFailed();
    }
    return L10n::updateInstallFailed();
}

} // namespace vistrel
