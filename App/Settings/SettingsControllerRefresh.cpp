// What the settings window re-reads each time it refreshes: the live states only, never the
// choices it wrote itself.

#include "App/Settings/SettingsController.h"

#include "App/Capture/Overlay/SelectionLoupePreference.h"
#include "App/Kit/Controls/CaptureReadinessPresentation.h"
#include "App/Kit/Controls/CaptureStatusBanner.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Settings/SettingsOutputFolderRow.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Shortcuts/CaptureSetupState.h"

#include <QCheckBox>

namespace vistrel {

namespace {

QString loginStatusText(LoginItemController::Status status) {
    using Status = LoginItemController::Status;
    switch (status) {
    case Status::notRegistered:
        return L10n::loginStatusDisabled();
    case Status::enabled:
        return L10n::loginStatusEnabled();
    case Status::requiresApproval:
        return L10n::loginStatusApproval();
    case Status::notFound:
        return L10n::loginStatusNotFound();
    case Status::unknown:
        break;
    }
    return L10n::loginStatusUnknown();
}

} // namespace

void SettingsController::refresh() {
    m_showMagnifier->setChecked(SelectionLoupePreference::isEnabled(m_defaults));
    m_rememberRegion->setChecked(
        m_defaults.boolValue(QStringLiteral("captureRememberRegion")).value_or(false));
    refreshOutputFolder();
    m_shortcutSetup->refresh();
    refreshLogin();
    refreshReadiness();
}

void SettingsController::refreshOutputFolder() {
    m_outputFolderRow->refresh();
}

void SettingsController::refreshLogin() {
    using Status = LoginItemController::Status;
    const Status status = m_loginController.read();
    m_login->setChecked(status == Status::enabled || status == Status::requiresApproval);
    m_loginStatus->setText(m_loginError ? L10n::loginChangeFailed(*m_loginError)
                                        : loginStatusText(status));
    const bool showsStatus =
        status == Status::requiresApproval || status == Status::notFound || m_loginError;
    m_loginStatus->setHidden(!showsStatus);
    m_loginSettings->setHidden(!showsStatus);
    m_login->setAccessibleDescription(m_loginStatus->text());
}

void SettingsController::refreshReadiness() {
    const std::vector<ShortcutBindingStatus> statuses = shortcutStatuses();
    const SystemShortcutSnapshot snapshot = shortcutSystemSnapshot();
    if (!m_permissionCheck()) {
        m_statusBanner->update(CaptureReadinessPresentation::permissionMissing());
        return;
    }
    m_statusBanner->update(CaptureReadinessPresentation::of(CaptureShortcutReadiness::derive(
        m_shortcutSetup->replacementRequested(), snapshot, statuses,
        m_shortcutSetup->selectedChord(), m_shortcutSetup->requestedChords())));
}

} // namespace vistrel
