#include "App/Settings/SettingsController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/SystemColors.h"
#include "App/Kit/Controls/CaptureStatusBanner.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Settings/SettingsToolBar.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "SettingsTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::SettingsFixture;

UserDefaultsObject storedKeys(const UserDefaults& defaults, const QStringList& keys) {
    UserDefaultsObject found;
    for (const QString& key : keys)
        if (const auto value = defaults.value(key))
            found.emplace(key, *value);
    return found;
}

const QStringList updateKeys{"closeAfterDragOut", "automaticCopy", "copyAndClose",
                             "retentionChoice", "feedbackSoundsEnabled"};

// What each pop-up and box starts at, from what was stored before the window was made.
TEST(SettingsController, StartsFromTheStoredChoices) {
    const struct {
        const char* name;
        UserDefaultsObject stored;
        const char* control;
        int index; // for a pop-up; for a box 1 is on
    } cases[] = {
        {"retention unset", {}, "settings.retention", 0},
        {"retention 1", {{"retentionChoice", qint64(1)}}, "settings.retention", 1},
        {"retention 5", {{"retentionChoice", qint64(5)}}, "settings.retention", 2},
        {"arrival unset", {}, "settings.arrivalEffect", 0},
        {"arrival snap",
         {{"arrivalEffectStyle", QStringLiteral("snap")}},
         "settings.arrivalEffect",
         1},
        {"arrival off",
         {{"arrivalEffectStyle", QStringLiteral("off")}},
         "settings.arrivalEffect",
         2},
        {"arrival unknown",
         {{"arrivalEffectStyle", QStringLiteral("zoom")}},
         "settings.arrivalEffect",
         0},
        {"beam coral", {{"beamTheme", QStringLiteral("coral")}}, "settings.arrivalColor", 1},
        {"beam Coral", {{"beamTheme", QStringLiteral("Coral")}}, "settings.arrivalColor", 0},
        {"appearance dark",
         {{"appearanceChoice", QStringLiteral("dark")}},
         "settings.appearance",
         2},
        {"appearance Dark",
         {{"appearanceChoice", QStringLiteral("Dark")}},
         "settings.appearance",
         0},
        {"cursor unset", {}, "settings.recording.cursor", 1},
        {"cursor as text",
         {{"clipShowsCursor", QStringLiteral("no")}},
         "settings.recording.cursor",
         1},
        {"cursor off", {{"clipShowsCursor", false}}, "settings.recording.cursor", 0},
        {"drag-out close unset", {}, "settings.closeAfterDragOut", 1},
        {"magnifier unset", {}, "settings.capture.magnifier", 1},
        {"microphone unset", {}, "settings.recording.microphone", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture settings;
        for (const auto& [key, value] : c.stored)
            ASSERT_TRUE(settings.defaults->set(key, value));
        settings.make();
        const QString name = QString::fromLatin1(c.control);
        if (auto* popUp = settings.control<KeyboardPopUpButton>(name)) {
            EXPECT_EQ(popUp->currentIndex(), c.index);
        } else {
            auto* box = settings.control<QCheckBox>(name);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), c.index == 1);
            EXPECT_TRUE(box->isEnabled());
        }
        // Nothing is written until the user changes something.
        EXPECT_EQ(settings.defaults->value("arrivalEffectStyle"),
                  c.stored.contains("arrivalEffectStyle")
                      ? std::optional(c.stored.at("arrivalEffectStyle"))
                      : std::nullopt);
    }
}

TEST(SettingsController, AStoredFiveShowsNeverAndTheNextChangeWritesTwo) {
    SettingsFixture settings;
    ASSERT_TRUE(settings.defaults->set("retentionChoice", qint64(5)));
    SettingsController& controller = settings.make();
    int changes = 0;
    controller.changed = [&] { ++changes; };
    EXPECT_EQ(settings.control<KeyboardPopUpButton>("settings.retention")->currentText(),
              L10n::retentionNever());

    settings.control<QCheckBox>("settings.automaticCopy")->click();
    EXPECT_EQ(storedKeys(*settings.defaults, updateKeys),
              (UserDefaultsObject{{"closeAfterDragOut", true},
                                  {"automaticCopy", true},
                                  {"copyAndClose", false},
                                  {"retentionChoice", qint64(2)},
                                  {"feedbackSoundsEnabled", true}}));
    EXPECT_EQ(changes, 1);
}

// Every box and pop-up of update() rewrites the same five keys; the others write theirs alone
// and leave the host unbothered.
TEST(SettingsController, EachControlWritesItsOwnKeys) {
    const struct {
        const char* control;
        std::optional<int> choose; // a pop-up's item; none clicks a box
        UserDefaultsObject written;
        bool changes;
    } cases[] = {
        {"settings.copyAndClose",
         std::nullopt,
         {{"closeAfterDragOut", true},
          {"automaticCopy", false},
          {"copyAndClose", true},
          {"retentionChoice", qint64(0)},
          {"feedbackSoundsEnabled", true}},
         true},
        {"settings.retention",
         1,
         {{"closeAfterDragOut", true},
          {"automaticCopy", false},
          {"copyAndClose", false},
          {"retentionChoice", qint64(1)},
          {"feedbackSoundsEnabled", true}},
         true},
        {"settings.arrivalEffect", 1, {{"arrivalEffectStyle", QStringLiteral("snap")}}, false},
        {"settings.arrivalColor",
         1,
         {{"saveAndClose", false}, {"beamTheme", QStringLiteral("coral")}},
         false},
        {"settings.saveAndClose",
         std::nullopt,
         {{"saveAndClose", true}, {"beamTheme", QStringLiteral("mint")}},
         false},
        {"settings.recording.microphone",
         std::nullopt,
         {{"clipMicrophoneEnabled", true}, {"clipShowsCursor", true}},
         false},
        {"settings.capture.magnifier", std::nullopt, {{"showSelectionMagnifier", false}}, false},
        {"settings.capture.rememberRegion", std::nullopt, {{"captureRememberRegion", true}}, false},
    };
    const QStringList every =
        updateKeys +
        QStringList{"arrivalEffectStyle",    "saveAndClose",    "beamTheme",
                    "clipMicrophoneEnabled", "clipShowsCursor", "showSelectionMagnifier",
                    "captureRememberRegion"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        SettingsFixture settings;
        SettingsController& controller = settings.make();
        int changes = 0;
        controller.changed = [&] { ++changes; };
        const QString name = QString::fromLatin1(c.control);
        if (c.choose) {
            auto* popUp = settings.control<KeyboardPopUpButton>(name);
            popUp->setCurrentIndex(*c.choose);
            emit popUp->activated(*c.choose);
        } else {
            settings.control<QCheckBox>(name)->click();
        }
        EXPECT_EQ(storedKeys(*settings.defaults, every), c.written);
        EXPECT_EQ(changes, c.changes ? 1 : 0);
    }
}

TEST(SettingsController, ForgettingTheRegionRemovesTheRememberedOne) {
    SettingsFixture settings;
    ASSERT_TRUE(settings.defaults->set("captureRememberRegion", true));
    ASSERT_TRUE(settings.defaults->set("captureConfirmedRegion.v1", QByteArray("{}")));
    settings.make();
    auto* box = settings.control<QCheckBox>("settings.capture.rememberRegion");
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_EQ(settings.defaults->boolValue("captureRememberRegion"), false);
    EXPECT_EQ(settings.defaults->value("captureConfirmedRegion.v1"), std::nullopt);
}

TEST(SettingsController, TheAppearanceIsAppliedAtOnce) {
    SettingsFixture settings;
    settings.make();
    auto* popUp = settings.control<KeyboardPopUpButton>("settings.appearance");
    popUp->setCurrentIndex(2);
    emit popUp->activated(2);
    EXPECT_EQ(settings.defaults->string("appearanceChoice"), "dark");
    EXPECT_EQ(ChromeEnvironment::shared().appearance(), Appearance::dark);
    popUp->setCurrentIndex(0);
    emit popUp->activated(0);
    EXPECT_EQ(settings.defaults->string("appearanceChoice"), "system");
    EXPECT_EQ(ChromeEnvironment::shared().forcedAppearance(), std::nullopt);
    ChromeEnvironment::shared().setAppearance(Appearance::light);
}

TEST(SettingsController, TheLoginItemShowsItsOwnStateAndAFailedChange) {
    using Status = LoginItemController::Status;
    const struct {
        Status status;
        bool checked;
        std::optional<QString> line;
    } cases[] = {
        {Status::notRegistered, false, std::nullopt},
        {Status::enabled, true, std::nullopt},
        {Status::requiresApproval, true, L10n::loginStatusApproval()},
        {Status::notFound, false, L10n::loginStatusNotFound()},
        {Status::unknown, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SettingsFixture settings;
        settings.login->status = c.status;
        settings.make();
        auto* status = settings.control<ChromeLabel>("settings.login.status");
        EXPECT_EQ(settings.control<QCheckBox>("settings.login")->isChecked(), c.checked);
        EXPECT_EQ(!status->isHidden(), c.line.has_value());
        EXPECT_EQ(settings.control("settings.login.settings")->isHidden(), status->isHidden());
        if (c.line) {
            EXPECT_EQ(status->text(), *c.line);
        }
    }

    SettingsFixture settings;
    settings.login->failure = QStringLiteral("No autostart folder.");
    settings.make();
    auto* login = settings.control<QCheckBox>("settings.login");
    login->click();
    // The choice is kept; the box shows what the login item really is.
    EXPECT_EQ(settings.defaults->boolValue("captureLoginEnabled"), true);
    EXPECT_FALSE(login->isChecked());
    auto* status = settings.control<ChromeLabel>("settings.login.status");
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), L10n::loginChangeFailed(QStringLiteral("No autostart folder.")));
    settings.login->failure.reset();
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_EQ(settings.login->enableCalls, 2);
    EXPECT_TRUE(status->isHidden());
}

TEST(SettingsController, TheBannerSaysWhetherCapturingIsReady) {
    SettingsFixture settings;
    settings.permitted = false;
    SettingsController& controller = settings.make();
    CaptureStatusBanner& banner = controller.statusBanner();
    EXPECT_EQ(banner.text(), L10n::captureStatusPermission());
    EXPECT_EQ(banner.dotColor(), SystemColors::orange().resolved());
    EXPECT_TRUE(banner.isEnabled());

    settings.permitted = true;
    const ShortcutChord chosen = controller.shortcutSetup().selectedChord();
    controller.shortcutSetup().replacementRequested = [] { return false; };
    const auto statuses = [chosen] {
        ShortcutBindingStatus status;
        status.binding.chord = chosen;
        status.registered = true;
        return std::vector<ShortcutBindingStatus>{status};
    };
    controller.shortcutStatuses = statuses;
    controller.shortcutSetup().shortcutStatuses = statuses;
    controller.shortcutSystemSnapshot = [] { return SystemShortcutSnapshot{{}, true}; };
    controller.refresh();
    EXPECT_EQ(banner.text(), L10n::captureStatusReady());
    EXPECT_EQ(banner.dotColor(), SystemColors::green().resolved());
    EXPECT_FALSE(banner.isEnabled());

    // The alternative chord could not be taken.
    controller.shortcutStatuses = [] { return std::vector<ShortcutBindingStatus>{}; };
    controller.refresh();
    EXPECT_EQ(banner.text(), L10n::captureStatusConflict());
    EXPECT_EQ(banner.dotColor(), SystemColors::orange().resolved());
    EXPECT_FALSE(banner.isEnabled());
}

TEST(SettingsController, CopyLinkLeavesExactlyTheAddress) {
    SettingsFixture settings;
    settings.make();
    ASSERT_TRUE(settings.shots.pasteboard->writeItems(
        {PasteboardItem::withString("old"), PasteboardItem::withString("older")}));
    QSignalSpy announced(&ChromeEnvironment::shared(), &ChromeEnvironment::announcementRequested);
    auto* button = settings.control<ChromeTextButton>("settings.automation.copy");
    EXPECT_EQ(button->text(), "ombrix://capture?mode=region");
    EXPECT_EQ(button->accessibleName(), L10n::automationCopyLink());
    button->click();
    EXPECT_EQ(settings.shots.pasteboard->items().size(), 1);
    EXPECT_EQ(settings.shots.pasteboard->string(), "ombrix://capture?mode=region");
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().first().toString(), L10n::copiedAnnouncement());
}

TEST(SettingsController, TheAdvancedButtonsReachTheHost) {
    SettingsFixture settings;
    SettingsController& controller = settings.make();
    int recent = 0;
    int setup = 0;
    controller.openRecent = [&] { ++recent; };
    controller.showSetup = [&] { ++setup; };
    settings.control<ChromeTextButton>("storage.manage")->click();
    settings.control<ChromeTextButton>("settings.setup")->click();
    EXPECT_EQ(recent, 1);
    EXPECT_EQ(setup, 1);

    QSignalSpy announced(&ChromeEnvironment::shared(), &ChromeEnvironment::announcementRequested);
    settings.control<ChromeTextButton>("settings.recovery.guide")->click();
    EXPECT_EQ(settings.guideOpenings, 1);
    EXPECT_EQ(announced.size(), 0);
    settings.guideOpens = false;
    settings.control<ChromeTextButton>("settings.recovery.guide")->click();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().first().toString(), L10n::shortcutRecoveryGuideFailed());
}

TEST(SettingsController, EachTabHasItsSizeAndItsItem) {
    SettingsFixture settings;
    SettingsController& controller = settings.make();
    QWidget* window = controller.window();
    EXPECT_EQ(window->size(), QSize(620, 470));
    EXPECT_EQ(controller.selectedTab(), SettingsTab::general);
    EXPECT_EQ(controller.toolBar().selectedItem(), "settings.general");
    const struct {
        SettingsTab tab;
        const char* item;
        int height;
    } cases[] = {{SettingsTab::shortcuts, "settings.shortcuts", 690},
                 {SettingsTab::capture, "settings.capture", 495},
                 {SettingsTab::recording, "settings.recording", 260},
                 {SettingsTab::advanced, "settings.advanced", 430},
                 {SettingsTab::general, "settings.general", 470}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Hidden, the window takes its size at once.
        controller.toolBar().item(c.item)->click();
        EXPECT_EQ(controller.selectedTab(), c.tab);
        EXPECT_EQ(controller.toolBar().selectedItem(), c.item);
        EXPECT_EQ(window->size(), QSize(620, c.height));
        EXPECT_TRUE(controller.tabColumn(c.tab)->isVisibleTo(window));
    }
    EXPECT_EQ(SettingsTabs::tab("Shortcuts"), std::nullopt);
    EXPECT_EQ(SettingsTabs::tab("advanced"), SettingsTab::advanced);
    EXPECT_EQ(controller.tabColumn(SettingsTab::shortcuts), &controller.shortcutSetup());
}

// Shown, the window grows to the tab's height over a short animation; asked to reduce motion,
// at once.
TEST(SettingsController, AShownWindowResizesAnimatedUnlessMotionIsReduced) {
    SettingsFixture settings;
    SettingsController& controller = settings.make();
    controller.show();
    QWidget* window = controller.window();
    controller.changeTab(SettingsTabs::index(SettingsTab::shortcuts));
    EXPECT_LT(window->height(), 690);
    runUntil([&] { return window->height() == 690; });
    EXPECT_EQ(window->width(), 620);

    AccessibilityDisplayOptions reduced;
    reduced.reduceMotion = true;
    ChromeEnvironment::shared().setOptions(reduced);
    controller.changeTab(SettingsTabs::index(SettingsTab::recording));
    EXPECT_EQ(window->size(), QSize(620, 260));
    ChromeEnvironment::shared().setOptions({});
    window->close();
}

// The tab shown survives closing; the poll runs only between showing and closing.
TEST(SettingsController, ThePollRunsWhileTheWindowIsOpen) {
    SettingsFixture settings;
    SettingsController& controller = settings.make();
    int rechecks = 0;
    controller.recheckShortcuts = [&] { ++rechecks; };
    EXPECT_FALSE(controller.isPolling());
    controller.selectTab(SettingsTab::capture, false);
    controller.show();
    EXPECT_TRUE(controller.isPolling());
    EXPECT_EQ(rechecks, 1);
    controller.window()->close();
    EXPECT_FALSE(controller.isPolling());
    controller.show();
    EXPECT_TRUE(controller.isPolling());
    EXPECT_EQ(controller.selectedTab(), SettingsTab::capture);
    // On the shortcuts tab each tick checks the shortcuts again.
    controller.selectTab(SettingsTab::shortcuts, false);
    QCoreApplication::processEvents(); // the activation's own check first
    const int shown = rechecks;
    runUntil([&] { return rechecks > shown; });
    controller.window()->close();
}

} // namespace
} // namespace vistrel
