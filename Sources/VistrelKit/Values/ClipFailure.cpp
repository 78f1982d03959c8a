#include "VistrelKit/Values/ClipFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(ClipFailure failure) {
    switch (failure) {
    case ClipFailure::invalid:
        return L10n::clipInvalid();
    case ClipFailure::unsupportedVersion:
        return L10n::clipFutureVersion();
    case ClipFailure::unreadable:
        return L10n::clipUnreadable();
    case ClipFailure::noFrames:
        return L10n::clipNoFrames();
    case ClipFailure::busy:
        return L10n::clipBusy();
    case ClipFailure::interrupted:
        return L10n::clipInterrupted();
    case ClipFailure::encoding:
        return L10n::clipEncodingFailed();
    case ClipFailure::destination:
        return L10n::clipDestinationFailed();
    case ClipFailure::gifRangeTooLong:
        return L10n::clipGIFRangeTooLong();
    }
    return L10n::clipUnreadable();
}

} // namespace vistrel
