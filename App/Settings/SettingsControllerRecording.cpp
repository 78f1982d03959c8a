// The recording tab: what a recording takes in besides the screen.

#include "App/Settings/SettingsController.h"

#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/PreferencesUI.h"
#include "App/Settings/SettingsLayout.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>

namespace vistrel {

QWidget* SettingsController::makeRecordingTab() {
    return PreferencesUI::column(
        {SettingsLayout::card(
             {SettingsLayout::checkBoxRow(m_microphone, L10n::settingsMicrophoneNote()),
              SettingsLayout::checkBoxRow(m_cursor)}),
         SettingsLayout::note(L10n::settingsRecordingNote())},
        8);
}

} // namespace vistrel
