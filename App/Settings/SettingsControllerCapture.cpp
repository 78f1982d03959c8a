// The capture tab: what happens to a shot after it is taken, the selection's aids and the
// default output folder.

#include "App/Settings/SettingsController.h"

#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/PreferencesUI.h"
#include "App/Settings/SettingsLayout.h"
#include "App/Settings/SettingsOutputFolderRow.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>

namespace vistrel {

QWidget* SettingsController::makeCaptureTab() {
    return PreferencesUI::column(
        {SettingsLayout::card(
            {SettingsLayout::checkBoxRow(m_automaticCopy),
             SettingsLayout::checkBoxRow(m_closeAfterDragOut),
             SettingsLayout::checkBoxRow(m_copyAndClose),
             SettingsLayout::checkBoxRow(m_saveAndClose),
             SettingsLayout::checkBoxRow(m_rememberRegion),
             SettingsLayout::checkBoxRow(m_showMagnifier, L10n::captureMagnifierHelp()),
             PreferencesUI::column({m_outputFolderRow->row(), m_outputFolderRow->status()}, 0)})},
        8);
}

} // namespace vistrel
