#include "VistrelKit/Values/ClipFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(ClipFailure failure) {
    switch (failure) {
    case ClipFailure::unreadable:
        return L10n::clipUnreadable();
    case ClipFailure::interrupted:
        return L10n::clipInterrupted();
    }
    return L10n::clipUnreadable();
}

} // namespace vistrel
