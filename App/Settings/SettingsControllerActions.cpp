// The actions of the settings window's controls: each writes its own keys the moment it
// changes.

#include "App/Settings/SettingsController.h"

#include "App/Capture/CaptureAuthorization.h"
#include "App/Capture/Overlay/SelectionLoupePreference.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Settings/AppAppearance.h"
#include "App/Settings/SettingsOutputFolderRow.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "App/Sound/ProductFeedback.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include "VistrelKit/Capture/CaptureRegionStore.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Library/RetentionChoice.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>

namespace vistrel {

void SettingsController::update() {
    (void)m_defaults.set(QStringLiteral("closeAfterDragOut"), m_closeAfterDragOut->isChecked());
    (void)m_defaults.set(QStringLiteral("automaticCopy"), m_automaticCopy->isChecked());
    (void)m_defaults.set(QStringLiteral("copyAndClose"), m_copyAndClose->isChecked());
    (void)m_defaults.set(Retention::key, qint64(m_retention->currentIndex()));
    (void)m_defaults.set(QStringLiteral("feedbackSoundsEnabled"), m_soundEffects->isChecked());
    // A queue is made only where sound plays; none is made here.
    if (FeedbackPlaybackQueue* playback = ProductFeedback::playback())
        playback->setEnabled(m_soundEffects->isChecked());
    if (changed)
        changed();
}

void SettingsController::changeAppearance() {
    const int index = m_appearance->currentIndex();
    if (index >= 0 && index < int(AppAppearance::allChoices.size()))
        AppAppearance::select(AppAppearance::allChoices[std::size_t(index)], m_defaults,
                              ChromeEnvironment::shared());
}

void SettingsController::changeArrivalEffect() {
    static const QStringList styles{QStringLiteral("snapSweep"), QStringLiteral("snap"),
                                    QStringLiteral("off")};
    const int index = m_arrivalEffect->currentIndex();
    if (index >= 0 && index < styles.size())
        (void)m_defaults.set(QStringLiteral("arrivalEffectStyle"), styles.at(index));
}

void SettingsController::changeOutputDefaults() {
    (void)m_defaults.set(QStringLiteral("saveAndClose"), m_saveAndClose->isChecked());
    (void)m_defaults.set(QStringLiteral("beamTheme"), m_beamTheme->currentIndex() == 1
                                                          ? QStringLiteral("coral")
                                                          : QStringLiteral("mint"));
}

void SettingsController::changeRecording() {
    (void)m_defaults.set(QStringLiteral("clipMicrophoneEnabled"), m_microphone->isChecked());
    (void)m_defaults.set(QStringLiteral("clipShowsCursor"), m_cursor->isChecked());
}

void SettingsController::changeMagnifier() {
    SelectionLoupePreference::setEnabled(m_defaults, m_showMagnifier->isChecked());
}

void SettingsController::changeRememberRegion() {
    CaptureRegionStore::setEnabledByUser(m_defaults, m_rememberRegion->isChecked());
}

void SettingsController::changeLogin() {
    const bool on = m_login->isChecked();
    (void)m_defaults.set(QStringLiteral("captureLoginEnabled"), on);
    const Result<void, QString> changedLogin =
        on ? m_loginController.enable() : m_loginController.disable();
    m_loginError = changedLogin ? std::nullopt : std::optional(changedLogin.error());
    refresh();
}

void SettingsController::openLoginSettings() {
    m_openLoginSettings();
}

void SettingsController::openPermission() {
    CaptureAuthorization::openSettings();
}

void SettingsController::manageStorage() {
    if (openRecent)
        openRecent();
}

void SettingsController::reopenSetup() {
    if (showSetup)
        showSetup();
}

void SettingsController::copyAutomationURL() {
    // One write replaces whatever the clipboard held.
    (void)m_pasteboard->writeItem(PasteboardItem::withString(automationURL));
    Chrome::announce(L10n::copiedAnnouncement());
}

void SettingsController::openRecovery() {
    if (!m_recovery.openGuide())
        Chrome::announce(L10n::shortcutRecoveryGuideFailed());
}

void SettingsController::chooseOutputFolder() {
    m_outputFolderRow->choose(m_window.get());
}

void SettingsController::clearOutputFolder() {
    m_outputFolderRow->clear();
}

} // namespace vistrel
