// The advanced tab: how long the library keeps shots and what it uses, the automation link, and
// the way back to setup and to the desktop's own shortcuts.

#include "App/Settings/SettingsController.h"

#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/PreferencesUI.h"
#include "App/Settings/SettingsLayout.h"
#include "App/Settings/StorageStatusView.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

namespace {

// A quiet button at its own width.
QWidget* quietButton(ChromeTextButton* button, const QString& identifier) {
    button->setMinimal(true);
    button->setObjectName(identifier);
    return SettingsLayout::leading(button);
}

} // namespace

QWidget* SettingsController::makeAdvancedTab() {
    m_storageStatus = new StorageStatusView(m_workspace);
    auto* manage = new ChromeTextButton(L10n::manageStorage());
    connect(manage, &QAbstractButton::clicked, this, &SettingsController::manageStorage);
    // The address itself is the title: what the button copies is what it shows.
    auto* automation = new ChromeTextButton(automationURL);
    automation->setAccessibleName(L10n::automationCopyLink());
    connect(automation, &QAbstractButton::clicked, this, &SettingsController::copyAutomationURL);
    auto* setup = new ChromeTextButton(L10n::setupShowAgain());
    connect(setup, &QAbstractButton::clicked, this, &SettingsController::reopenSetup);
    auto* recovery = new ChromeTextButton(L10n::shortcutRecoveryGuide());
    connect(recovery, &QAbstractButton::clicked, this, &SettingsController::openRecovery);

    return PreferencesUI::column(
        {SettingsLayout::card({PreferencesUI::row(L10n::retention(), m_retention), m_storageStatus,
                               quietButton(manage, QStringLiteral("storage.manage"))}),
         PreferencesUI::card(
             {PreferencesUI::column(
                 {SettingsLayout::note(L10n::automationShortHelp()),
                  quietButton(automation, QStringLiteral("settings.automation.copy"))},
                 8)},
             12),
         PreferencesUI::card({PreferencesUI::column(
                                 {quietButton(setup, QStringLiteral("settings.setup")),
                                  quietButton(recovery, QStringLiteral("settings.recovery.guide"))},
                                 8)},
                             12)},
        12);
}

} // namespace vistrel
