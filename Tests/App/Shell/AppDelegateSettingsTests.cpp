#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Settings/SettingsController.h"
#include "App/Setup/OnboardingController.h"
#include "App/Shell/AppDelegate.h"

#include "VistrelKit/Foundation/UserDefaults.h"

#include "../Settings/SettingsTestSupport.h"
#include "ShellFakes.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// The shell with the settings window over a workspace of fakes, and counts of what the host's
// callbacks reached.
struct SettingsShell {
    ShotFixture shots;
    std::shared_ptr<FakeLoginItem> login = std::make_shared<FakeLoginItem>();
    int libraries = 0;
    std::unique_ptr<ShellFixture> shell;

    explicit SettingsShell(const UserDefaultsObject& stored = {}) {
        shell = std::make_unique<ShellFixture>(
            QStringList{"vistrel"}, [this](AppDelegate::Environment& environment) {
                environment.makeSettings = [this](UserDefaults& settings,
                                                  ShortcutRecovery& recovery,
                                                  SettingsController::Options options) {
                    return std::make_unique<SettingsController>(
                        *shots.workspace, settings, recovery,
                        settingsOptions(login, shots.pasteboard, std::move(options)));
                };
                environment.makeLibrary = [this](ShellShotWorkspace&, ShellClipWorkspace*) {
                    ++libraries;
                    return std::unique_ptr<ShellLibrary>();
                };
                environment.makeSetup = [this](UserDefaults& defaults, ShortcutRecovery& recovery,
                                               OnboardingController::Operations operations) {
                    operations.loginController = FakeLoginItem::controller(login);
                    return std::make_unique<OnboardingController>(defaults, recovery,
                                                                  std::move(operations));
                };
            });
        (void)shell->defaults->set("captureSetupSchema", 2);
        (void)shell->defaults->set("captureSetupCompleted", true);
        for (const auto& [key, value] : stored)
            (void)shell->defaults->set(key, value);
        shell->delegate->applicationDidFinishLaunching();
    }
    ~SettingsShell() {
        ChromeEnvironment::shared().forceAppearance(std::nullopt);
        ChromeEnvironment::shared().setAppearance(Appearance::light);
    }
    SettingsController& settings() {
        shell->delegate->showSettings();
        return *shell->delegate->settingsController();
    }
};

TEST(AppDelegateSettings, AChangeReachesTheHotKeysTheSetupWindowAndTheStoragePass) {
    SettingsShell app;
    SettingsController& settings = app.settings();
    const int passes = app.shell->workspace->automaticStorageRuns;
    settings.window()->findChild<QCheckBox*>("settings.copyAndClose")->click();
    EXPECT_EQ(app.shell->workspace->automaticStorageRuns, passes + 1);
    EXPECT_EQ(app.shell->defaults->boolValue("copyAndClose"), true);

    settings.window()->findChild<ChromeTextButton*>("storage.manage")->click();
    EXPECT_EQ(app.libraries, 1);
    settings.window()->findChild<ChromeTextButton*>("settings.setup")->click();
    ASSERT_NE(app.shell->delegate->setupController(), nullptr);
    EXPECT_TRUE(app.shell->delegate->setupController()->window()->isVisible());
    app.shell->delegate->setupController()->window()->hide();
    settings.window()->hide();
}

TEST(AppDelegateSettings, TheStoredAppearanceIsAppliedAtLaunch) {
    SettingsShell dark({{"appearanceChoice", QStringLiteral("dark")}});
    EXPECT_EQ(ChromeEnvironment::shared().forcedAppearance(), Appearance::dark);
    EXPECT_EQ(ChromeEnvironment::shared().appearance(), Appearance::dark);
}

TEST(AppDelegateSettings, AnUnknownAppearanceFollowsTheDesktop) {
    SettingsShell other({{"appearanceChoice", QStringLiteral("Dark")}});
    EXPECT_EQ(ChromeEnvironment::shared().forcedAppearance(), std::nullopt);
    EXPECT_EQ(other.shell->defaults->string("appearanceChoice"), "Dark");
}

} // namespace
