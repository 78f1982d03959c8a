#include "App/Kit/Controls/CaptureStatusChip.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Settings/SettingsController.h"
#include "App/Shell/AppDelegate.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "../../App/Settings/SettingsTestSupport.h"
#include "../../App/Shell/ShellFakes.h"
#include "Support/EventWait.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRadioButton>
#include <QWindow>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

void xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0);
}

QString picturePath(const QString& name) {
    return QDir(qEnvironmentVariable("VISTREL_TEST_PICTURES", QDir::tempPath())).filePath(name);
}

} // namespace

// The user picks the other alternative chord in the window; the application grabs it at once
// and a real press of it starts a capture, while the old one no longer does.
TEST(ShortcutSettingsDesktop, ChoosingAnotherChordRegistersItAtOnce) {
    ShotFixture shots;
    const auto login = std::make_shared<FakeLoginItem>();
    ShellFixture shell({"vistrel"}, [&](AppDelegate::Environment& environment) {
        environment.makeHotKeys = [](const ShortcutProfile& profile, ShortcutRecovery& recovery,
                                     std::function<void(CaptureShortcutCommand)> action) {
            return HotKeys::make(profile, recovery, std::move(action));
        };
        environment.makeSettings = [&](UserDefaults& settings, ShortcutRecovery& recovery,
                                       SettingsController::Options options) {
            return std::make_unique<SettingsController>(
                *shots.workspace, settings, recovery,
                settingsOptions(login, shots.pasteboard, std::move(options)));
        };
    });
    (void)shell.defaults->set("captureReplacementMode", false);
    shell.delegate->applicationDidFinishLaunching();
    shell.delegate->showShortcutSettings();
    SettingsController* settings = shell.delegate->settingsController();
    ASSERT_NE(settings, nullptr);
    QWidget* window = settings->window();
    ASSERT_TRUE(
        waitFor([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
    EXPECT_EQ(settings->selectedTab(), SettingsTab::shortcuts);
    ShortcutSetupView& panel = settings->shortcutSetup();
    EXPECT_TRUE(panel.coexistRadio()->isChecked());
    EXPECT_EQ(panel.coexistStatus()->status(), ReplacementRowStatus::ready);
    window->grab().save(picturePath("vistrel-shortcut-settings.png"));

    // The choice as the pop-up reports it; the chords themselves are pressed for real below.
    panel.shortcutPopUp()->setCurrentIndex(1);
    emit panel.shortcutPopUp()->activated(1);
    ASSERT_TRUE(waitFor([&] { return HotKeys::selectedIndex(*shell.defaults) == 1; }));
    EXPECT_EQ(panel.coexistStatus()->status(), ReplacementRowStatus::ready);
    EXPECT_TRUE(panel.alternativeButton()->isHidden());

    xdotool({"key", "--clearmodifiers", "ctrl+alt+2"});
    ASSERT_TRUE(waitFor([&] { return shell.capture->starts.size() == 1; }));
    xdotool({"key", "--clearmodifiers", "ctrl+shift+2"});
    EXPECT_FALSE(waitFor([&] { return shell.capture->starts.size() == 2; }, 500));

    // Taking over the desktop's chords: Ctrl+Shift+4 becomes ours.
    panel.replaceRadio()->click();
    ASSERT_TRUE(waitFor([&] { return panel.replaceRadio()->isChecked(); }));
    EXPECT_EQ(shell.defaults->boolValue("captureReplacementMode"), true);
    EXPECT_EQ(panel.chips()[1]->status(), ReplacementRowStatus::ready);
    xdotool({"key", "--clearmodifiers", "ctrl+shift+4"});
    ASSERT_TRUE(waitFor([&] { return shell.capture->starts.size() == 2; }));
    window->grab().save(picturePath("vistrel-shortcut-settings-replaced.png"));
}
