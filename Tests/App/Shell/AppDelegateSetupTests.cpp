#include "App/Setup/OnboardingController.h"
#include "App/Shell/AppDelegate.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include "../Setup/SetupFakes.h"
#include "ShellFakes.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// The setup window over a login item in memory.
void installSetup(AppDelegate::Environment& environment,
                  const std::shared_ptr<FakeLoginItem>& item) {
    environment.makeSetup = [item](UserDefaults& defaults, ShortcutRecovery& recovery,
                                   OnboardingController::Operations operations) {
        operations.loginController = FakeLoginItem::controller(item);
        return std::make_unique<OnboardingController>(defaults, recovery, std::move(operations));
    };
}

} // namespace

TEST(AppDelegateSetup, AFreshInstallationShowsSetupAtLaunchAndAFinishedOneDoesNot) {
    const auto item = std::make_shared<FakeLoginItem>();
    {
        ShellFixture shell({"vistrel"},
                           [&](auto& environment) { installSetup(environment, item); });
        shell.delegate->applicationDidFinishLaunching();
        ASSERT_NE(shell.delegate->setupController(), nullptr);
        QWidget* window = shell.delegate->setupController()->window();
        EXPECT_TRUE(window->isVisible());
        // Putting it off stores the schema, so the next launch does not offer it.
        shell.delegate->setupController()->deferSetup();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(shell.defaults->integer("captureSetupSchema"), 2);
        EXPECT_EQ(shell.defaults->boolValue("captureSetupCompleted"), true);
        EXPECT_EQ(item->calls(), 0);
    }
    ShellFixture finished({"vistrel"}, [&](auto& environment) { installSetup(environment, item); });
    (void)finished.defaults->set("captureSetupSchema", 2);
    (void)finished.defaults->set("captureSetupCompleted", true);
    finished.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(finished.delegate->setupController(), nullptr);
}

TEST(AppDelegateSetup, StartingAgainWithNothingShownBringsSetupBack) {
    const auto item = std::make_shared<FakeLoginItem>();
    ShellFixture shell({"vistrel"}, [&](auto& environment) { installSetup(environment, item); });
    shell.delegate->applicationDidFinishLaunching();
    OnboardingController* first = shell.delegate->setupController();
    ASSERT_NE(first, nullptr);
    // Hidden without being put off (a capture began): setup still applies.
    first->window()->hide();
    shell.delegate->applicationShouldHandleReopen(false);
    ASSERT_NE(shell.delegate->setupController(), nullptr);
    EXPECT_NE(shell.delegate->setupController(), first) << "a closed window is made anew";
    EXPECT_TRUE(shell.delegate->setupController()->window()->isVisible());

    // Shown already: asking again reuses it.
    OnboardingController* shown = shell.delegate->setupController();
    shell.delegate->showSetup();
    EXPECT_EQ(shell.delegate->setupController(), shown);
}

TEST(AppDelegateSetup, AMissingPermissionIsTheMenusAttentionItem) {
    ShellFixture shell({"vistrel"}, [](auto& environment) {
        environment.capturePermission = [] { return false; };
    });
    shell.delegate->applicationDidFinishLaunching();
    QMenu& menu = *shell.delegate->statusMenu();
    emit menu.aboutToShow();
    QAction* attention = action(menu, "status.dynamic.attention");
    ASSERT_NE(attention, nullptr);
    // Without hot keys the shortcut needs attention too; the permission wins.
    EXPECT_EQ(attention->text(), L10n::captureStatusPermission());
    EXPECT_EQ(menu.actions().indexOf(attention), 0);
    EXPECT_FALSE(attention->icon().isNull());
    EXPECT_NE(action(menu, "status.dynamic.separator"), nullptr);
}
