#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Settings/SettingsController.h"
#include "App/Settings/SettingsOutputFolderRow.h"
#include "App/Settings/SettingsToolBar.h"
#include "Platform/Pasteboard/GeneralPasteboard.h"

#include "../../App/Settings/SettingsTestSupport.h"
#include "Desktop/Support/DesktopProcess.h"
#include "Desktop/Support/WindowManager.h"
#include "Support/EventWait.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QScrollArea>
#include <QWindow>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

QString picturePath(const QString& name) {
    return QDir(qEnvironmentVariable("VISTREL_TEST_PICTURES", QDir::tempPath())).filePath(name);
}

void clickAt(QWidget& control) {
    if (auto* scroll = control.window()->findChild<QScrollArea*>()) {
        scroll->ensureWidgetVisible(&control);
        QCoreApplication::processEvents();
    }
    const QPoint centre = control.mapToGlobal(control.rect().center());
    ASSERT_EQ(DesktopProcess::run("xdotool", {"mousemove", "--sync", QString::number(centre.x()),
                                              QString::number(centre.y())})
                  .exitCode,
              0);
    ASSERT_EQ(DesktopProcess::run("xdotool", {"click", "1"}).exitCode, 0);
}

// What xwininfo says of the window: its size and where its top edge is on the screen.
struct WindowInfo {
    int width = 0;
    int height = 0;
    int top = 0;
};

WindowInfo windowInfo(QWidget& window) {
    const QString output = QString::fromUtf8(
        DesktopProcess::run("xwininfo", {"-id", QString::number(window.windowHandle()->winId())})
            .standardOutput);
    const auto field = [&](const char* name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)))
                .match(output);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return {field("Width"), field("Height"), field("Absolute upper-left Y")};
}

// Shown; with a pasteboard (the desktop's clipboard, for another program to read) in place of
// the private one.
SettingsController& showSettings(SettingsFixture& settings,
                                 std::shared_ptr<Pasteboard> pasteboard = nullptr) {
    SettingsController::Options options;
    options.pasteboard = std::move(pasteboard);
    SettingsController& controller = settings.make(std::move(options));
    controller.show();
    return controller;
}

bool exposed(QWidget* window) {
    return waitFor([&] { return window->isVisible() && window->windowHandle()->isExposed(); });
}

} // namespace

// The general tab is 620 × 470; the shortcuts tab grows the window to 690 downwards, its top
// edge where it was. Every tab is kept as a picture in both looks.
TEST(SettingsWindowDesktop, TheShortcutsTabGrowsTheWindowDownwards) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    SettingsFixture settings;
    SettingsController& controller = showSettings(settings);
    QWidget* window = controller.window();
    ASSERT_TRUE(exposed(window));
    ASSERT_TRUE(waitFor([&] { return windowInfo(*window).width == 620; }));
    const WindowInfo general = windowInfo(*window);
    EXPECT_EQ(general.width, 620);
    EXPECT_EQ(general.height, 470);

    clickAt(*controller.toolBar().item("settings.shortcuts"));
    ASSERT_TRUE(waitFor([&] { return windowInfo(*window).height == 690; }));
    const WindowInfo shortcuts = windowInfo(*window);
    EXPECT_EQ(shortcuts.width, 620);
    EXPECT_EQ(shortcuts.top, general.top);
    EXPECT_EQ(controller.selectedTab(), SettingsTab::shortcuts);

    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        for (const SettingsTab tab : SettingsTabs::all) {
            controller.selectTab(tab, false);
            ASSERT_TRUE(waitFor(
                [&] { return windowInfo(*window).height == SettingsTabs::contentHeight(tab); }));
            window->grab().save(picturePath(QStringLiteral("vistrel-settings-%1-%2.png")
                                                .arg(SettingsTabs::rawValue(tab),
                                                     look == Appearance::dark ? "dark" : "light")));
        }
    }
    ChromeEnvironment::shared().setAppearance(Appearance::light);
    window->close();
}

TEST(SettingsWindowDesktop, CopyLinkLeavesTheAddressOnTheDesktopClipboard) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    SettingsFixture settings;
    SettingsController& controller = showSettings(settings, std::make_shared<GeneralPasteboard>());
    ASSERT_TRUE(exposed(controller.window()));
    controller.selectTab(SettingsTab::advanced, false);
    auto* button = controller.window()->findChild<ChromeTextButton*>("settings.automation.copy");
    ASSERT_NE(button, nullptr);
    clickAt(*button);
    ASSERT_TRUE(waitFor([&] {
        return DesktopProcess::run("xclip", {"-o", "-selection", "clipboard"}).standardOutput ==
               "ombrix://capture?mode=region";
    }));
    controller.window()->close();
}

// The dialog is a sheet of the window: a second click reaches neither the button nor a second
// dialog.
TEST(SettingsWindowDesktop, TwoClicksOnTheFolderButtonOpenOneDialog) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.isRunning());
    SettingsFixture settings;
    SettingsController& controller = showSettings(settings);
    ASSERT_TRUE(exposed(controller.window()));
    controller.selectTab(SettingsTab::capture, false);
    ASSERT_TRUE(waitFor([&] { return windowInfo(*controller.window()).height == 495; }));
    QWidget& choose = *controller.outputFolderRow().chooseButton();
    clickAt(choose);
    const QPoint centre = choose.mapToGlobal(choose.rect().center());
    ASSERT_EQ(DesktopProcess::run("xdotool", {"mousemove", "--sync", QString::number(centre.x()),
                                              QString::number(centre.y()), "click", "1"})
                  .exitCode,
              0);
    ASSERT_TRUE(waitFor([&] { return controller.outputFolderRow().picker() != nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.window()->findChildren<QFileDialog*>().size(), 1);
    controller.outputFolderRow().picker()->reject();
    ASSERT_TRUE(waitFor([&] { return controller.outputFolderRow().picker() == nullptr; }));
    controller.window()->close();
}
