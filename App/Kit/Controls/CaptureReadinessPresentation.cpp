#include "App/Kit/Controls/CaptureReadinessPresentation.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/SystemColors.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Shortcuts/CaptureSetupState.h"

namespace vistrel {

CaptureReadinessPresentation CaptureReadinessPresentation::permissionMissing() {
    return {L10n::captureStatusPermission(), SystemColors::orange().resolved(), true, false};
}

CaptureReadinessPresentation
CaptureReadinessPresentation::of(const CaptureShortcutReadiness& readiness) {
    const QColor orange = SystemColors::orange().resolved();
    switch (readiness.kind) {
    case CaptureShortcutReadiness::Kind::systemOwned:
        return {L10n::captureStatusSystem(readiness.chord->label()), orange, false, true};
    case CaptureShortcutReadiness::Kind::conflict:
        return {L10n::captureStatusConflict(), orange, false, true};
    case CaptureShortcutReadiness::Kind::unknown:
        return {L10n::captureStatusUnknown(), Chrome::secondary().resolved(), false, true};
    case CaptureShortcutReadiness::Kind::ready:
        break;
    }
    return {L10n::captureStatusReady(), SystemColors::green().resolved(), false, false};
}

} // namespace vistrel
