#include "VistrelKit/Library/LibraryFailures.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(const LocalSearchFailure& failure) {
    switch (failure.kind) {
    case LocalSearchFailure::Kind::unsupportedVersion:
        return L10n::librarySearchFuture();
    case LocalSearchFailure::Kind::invalid:
        return L10n::librarySearchInvalid();
    case LocalSearchFailure::Kind::database:
    case LocalSearchFailure::Kind::staleSnapshot:
        break;
    }
    return L10n::librarySearchUnavailable();
}

const QString& errorDescription(StoredTextFailure failure) {
    switch (failure) {
    case StoredTextFailure::conflict:
        return L10n::textStoredConflict();
    case StoredTextFailure::imageChanged:
        break;
    }
    return L10n::libraryItemChanged();
}

const QString& errorDescription(ProjectPackageFailure failure) {
    switch (failure) {
    case ProjectPackageFailure::unsupportedVersion:
        return L10n::projectFuture();
    case ProjectPackageFailure::invalid:
    case ProjectPackageFailure::destinationExists:
        break;
    }
    return L10n::projectInvalid();
}

const QString& errorDescription(AutomationFailure failure) {
    switch (failure) {
    case AutomationFailure::invalid:
        return L10n::automationInvalid();
    case AutomationFailure::busy:
        return L10n::automationBusy();
    case AutomationFailure::notReady:
        return L10n::automationNotReady();
    case AutomationFailure::noImage:
        return L10n::automationNoImage();
    case AutomationFailure::imageChanged:
        break;
    }
    return L10n::libraryItemChanged();
}

} // namespace vistrel
