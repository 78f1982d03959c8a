#include "ShellFakes.h"

#include "../Settings/SettingsTestSupport.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Settings/SettingsController.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

// The colour of the icon's centre dot as the tray would draw it.
QColor dotColour(const QIcon& icon) {
    return icon.pixmap(QSize(22, 22)).toImage().pixelColor(11, 11);
}

// The appearance is the process's: each test leaves it as it found it.
struct KeepsAppearance {
    const Appearance before = ChromeEnvironment::shared().appearance();
    ~KeepsAppearance() { ChromeEnvironment::shared().setAppearance(before); }
};

} // namespace

TEST(AppDelegateStatusItem, WithoutATrayTheFirstLaunchSaysOnceHowToReachTheMenu) {
    const struct {
        const char* what;
        bool trayAvailable;
        bool toldBefore;
        bool tells;
    } cases[] = {
        {"no tray", false, false, true},
        {"no tray, told at an earlier launch", false, true, false},
        {"a tray", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList notices;
        ShellFixture shell({"vistrel"}, [&](AppDelegate::Environment& environment) {
            environment.trayAvailable = [&] { return c.trayAvailable; };
            environment.notify = [&](const QString& title, const QString& text) {
                notices.append(title + " | " + text);
            };
        });
        if (c.toldBefore)
            (void)shell.defaults->set("statusMenuHintShown", true);
        shell.delegate->applicationDidFinishLaunching();
        EXPECT_EQ(notices, c.tells ? QStringList{L10n::statusMenuHintTitle() + " | " +
                                                 L10n::statusMenuHintHelp()}
                                   : QStringList{});
        EXPECT_EQ(shell.defaults->boolValue("statusMenuHintShown").value_or(false),
                  c.tells || c.toldBefore);
    }
}

// Settings opens the one settings window at the tab last shown; the shortcut command opens it
// at the shortcuts. Without a settings window the item stays disabled.
TEST(AppDelegateStatusItem, SettingsOpensTheSettingsWindowAndTheShortcutsTab) {
    ShotFixture shots;
    const auto login = std::make_shared<FakeLoginItem>();
    int made = 0;
    ShellFixture shell({"vistrel"}, [&](AppDelegate::Environment& environment) {
        environment.makeSettings = [&](UserDefaults& settings, ShortcutRecovery& recovery,
                                       SettingsController::Options options) {
            ++made;
            return std::make_unique<SettingsController>(
                *shots.workspace, settings, recovery,
                settingsOptions(login, shots.pasteboard, std::move(options)));
        };
    });
    shell.delegate->applicationDidFinishLaunching();
    QMenu& menu = *shell.delegate->statusMenu();
    emit menu.aboutToShow();
    QAction* settings = action(menu, "showSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isEnabled());
    settings->trigger();
    SettingsController* window = shell.delegate->settingsController();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(window->selectedTab(), SettingsTab::general);

    shell.delegate->showShortcutSettings();
    EXPECT_EQ(shell.delegate->settingsController(), window);
    EXPECT_EQ(window->selectedTab(), SettingsTab::shortcuts);
    window->window()->close();
    settings->trigger();
    EXPECT_EQ(window->selectedTab(), SettingsTab::shortcuts);
    EXPECT_EQ(made, 1);
    window->window()->hide();

    ShellFixture bare;
    bare.delegate->applicationDidFinishLaunching();
    emit bare.delegate->statusMenu()->aboutToShow();
    EXPECT_FALSE(action(*bare.delegate->statusMenu(), "showSettings")->isEnabled());
}

TEST(AppDelegateStatusItem, ALeftClickOpensTheMenu) {
    ShellFixture shell({"vistrel"}, [](AppDelegate::Environment& environment) {
        environment.showsTrayIcon = true;
        environment.trayAvailable = [] { return true; };
    });
    shell.delegate->applicationDidFinishLaunching();
    QSystemTrayIcon* icon = shell.delegate->statusItem();
    ASSERT_NE(icon, nullptr);
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(shell.delegate->statusMenu()->isVisible());
    emit icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(shell.delegate->statusMenu()->isVisible());
    shell.delegate->statusMenu()->hide();
}

// Trays on Linux draw the icon as given: a black glyph would vanish on a dark panel.
TEST(AppDelegateStatusItem, TheIconTakesThePanelsForegroundAndFollowsTheTheme) {
    KeepsAppearance keeps;
    ShellFixture shell({"vistrel"}, [](AppDelegate::Environment& environment) {
        environment.showsTrayIcon = true;
    });
    // After the launch, which takes the desktop's appearance in the first delegate of a process.
    shell.delegate->applicationDidFinishLaunching();
    ChromeEnvironment::shared().setAppearance(Appearance::dark);
    QSystemTrayIcon* icon = shell.delegate->statusItem();
    ASSERT_NE(icon, nullptr);
    const QColor light = dotColour(icon->icon());
    EXPECT_EQ(light, Chrome::text().resolved(Appearance::dark));
    EXPECT_GT(light.lightness(), 200);

    ChromeEnvironment::shared().setAppearance(Appearance::light);
    const QColor dark = dotColour(icon->icon());
    EXPECT_EQ(dark, Chrome::text().resolved(Appearance::light));
    EXPECT_LT(dark.lightness(), 60);

    // The update reminder is drawn in the same ink.
    shell.delegate->updateReminderChanged(true);
    EXPECT_EQ(icon->toolTip(), L10n::checkForUpdates());
    shell.delegate->updateReminderChanged(false);
    EXPECT_EQ(dotColour(icon->icon()), dark);
}

TEST(AppDelegateLaunch, DragFilesOfAnEarlierRunArePurgedAtLaunch) {
    ShellFixture shell;
    shell.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(shell.workspace->dragPurges, 1);
}
