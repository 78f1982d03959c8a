// The general tab: whether capturing is ready, and how the application starts, looks and sounds.

#include "App/Settings/SettingsController.h"

#include "App/Kit/Controls/CaptureStatusBanner.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/PreferencesUI.h"
#include "App/Settings/SettingsLayout.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>

namespace vistrel {

QWidget* SettingsController::makeGeneralTab() {
    QWidget* login =
        PreferencesUI::column({SettingsLayout::checkBoxRow(m_login, L10n::setupLoginSubtitle()),
                               m_loginStatus, SettingsLayout::leading(m_loginSettings)},
                              4);
    return PreferencesUI::column(
        {PreferencesUI::card({m_statusBanner}, 12),
         SettingsLayout::note(L10n::settingsStartGroup()),
         SettingsLayout::card({login, PreferencesUI::row(L10n::appearance(), m_appearance),
                               SettingsLayout::checkBoxRow(m_soundEffects),
                               PreferencesUI::row(L10n::arrivalEffectTitle(), m_arrivalEffect),
                               PreferencesUI::row(L10n::uiBeamTheme(), m_beamTheme)})},
        12);
}

} // namespace vistrel
