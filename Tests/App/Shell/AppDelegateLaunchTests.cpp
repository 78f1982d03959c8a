#include "ShellFakes.h"

#include "App/Shortcuts/HotKeys.h"
#include "Platform/HotKeys/SystemShortcutReader.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include "../../VistrelKit/Shortcuts/FakeShortcutRegistry.h"

#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

SystemShortcutSnapshot allOff() {
    SystemShortcutSnapshot snapshot{{}, true};
    for (const ShortcutChord& chord : ShortcutChord::screenshotGroup())
        snapshot.entries.push_back({chord, false});
    return snapshot;
}

// Hot keys over a fake registry and a desktop whose screenshot chords are all off.
struct WithHotKeys {
    FakeShortcutRegistry registry;
    FakeSystemShortcutReader reader;
    WithHotKeys() { reader.reading = allOff(); }
    void install(AppDelegate::Environment& environment) {
        environment.makeHotKeys = [this](const ShortcutProfile& profile, ShortcutRecovery&,
                                         std::function<void(CaptureShortcutCommand)> action) {
            return std::make_unique<HotKeys>(
                profile, registry, [this] { return reader.snapshot(); },
                [](const SystemShortcutSnapshot&) {}, std::move(action));
        };
    }
};

} // namespace

TEST(AppDelegateLaunch, AFirstInstallationReplacesTheDesktopChords) {
    ShellFixture shell;
    shell.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(shell.defaults->boolValue("captureReplacementMode"), true);
    EXPECT_EQ(shell.defaults->boolValue("automaticCopy"), true);
}

TEST(AppDelegateLaunch, AnEarlierChoiceIsNotAFirstInstallation) {
    ShellFixture shell;
    (void)shell.defaults->set("shortcutChoice", qint64(1));
    (void)shell.defaults->set("automaticCopy", false);
    shell.delegate->applicationDidFinishLaunching();
    EXPECT_FALSE(shell.defaults->value("captureReplacementMode"));
    EXPECT_EQ(shell.defaults->boolValue("automaticCopy"), false);
}

TEST(AppDelegateLaunch, FilesOpenedBeforeLaunchImportInOrderAndNothingElseOpens) {
    QTemporaryDir folder;
    QStringList paths;
    for (const char* name : {"First.png", "Second.png"}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        paths.append(folder.filePath(name));
        ASSERT_TRUE(image.save(paths.back()));
    }
    ShellFixture shell({"vistrel", "--sample", "--allow-visible-ui", "--allow-all-displays"});
    shell.delegate->openFiles(paths);
    shell.delegate->applicationDidFinishLaunching();
    runUntil([&] { return shell.workspace->presented.size() == 2; });
    EXPECT_EQ(shell.workspace->presented[0].title, QString("First"));
    EXPECT_EQ(shell.workspace->presented[1].title, QString("Second"));
    EXPECT_EQ(shell.workspace->presented[0].presentation.origin,
              ShellShotWorkspace::Origin::openedImage);
}

TEST(AppDelegateLaunch, TheSampleOpensAsAnOpenedImage) {
    ShellFixture shell({"vistrel", "--sample", "--allow-visible-ui", "--allow-all-displays"});
    shell.delegate->applicationDidFinishLaunching();
    ASSERT_EQ(shell.workspace->presented.size(), 1u);
    EXPECT_EQ(shell.workspace->presented[0].title, L10n::sampleShotTitle());
    EXPECT_EQ(shell.workspace->presented[0].presentation.origin,
              ShellShotWorkspace::Origin::openedImage);
}

TEST(AppDelegateLaunch, ASampleRunNeverOpensTheRealLibrary) {
    std::optional<QString> asked;
    ShellFixture shell({"vistrel", "--sample", "--allow-visible-ui", "--allow-all-displays"},
                       [&](AppDelegate::Environment& environment) {
                           auto fallback = environment.makeWorkspace;
                           environment.makeWorkspace = [&asked, fallback](auto root) {
                               asked = root;
                               return fallback(root);
                           };
                       });
    shell.delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->startsWith(QDir::tempPath()));
    EXPECT_TRUE(asked->endsWith("/Documents"));
}

TEST(AppDelegateMenus, CaptureItemsShowTheChordsInForce) {
    WithHotKeys hotKeys;
    ShellFixture shell({"vistrel"}, [&](auto& environment) { hotKeys.install(environment); });
    shell.delegate->applicationDidFinishLaunching();
    QMenu& menu = *shell.delegate->statusMenu();
    EXPECT_EQ(action(menu, "captureRegion")->shortcut(), ShortcutChord::systemRegion.keySequence());
    EXPECT_EQ(action(menu, "captureDisplay")->shortcut(),
              ShortcutChord::systemDisplay.keySequence());
    EXPECT_EQ(action(menu, "status.dynamic.attention"), nullptr);

    // Back to coexisting: the region item shows the alternative chord, the display item none.
    (void)shell.defaults->set("captureReplacementMode", false);
    emit menu.aboutToShow();
    EXPECT_EQ(action(menu, "captureRegion")->shortcut(), ShortcutChord::coexist.keySequence());
    EXPECT_TRUE(action(menu, "captureDisplay")->shortcut().isEmpty());
}

TEST(AppDelegateMenus, ADesktopThatStillOwnsAChordAsksForAttention) {
    WithHotKeys hotKeys;
    ShellFixture shell({"vistrel"}, [&](auto& environment) { hotKeys.install(environment); });
    shell.delegate->applicationDidFinishLaunching();
    hotKeys.reader.reading.entries[1].enabled = true; // Ctrl+Shift+4 is the desktop's again
    QMenu& menu = *shell.delegate->statusMenu();
    emit menu.aboutToShow();
    QAction* attention = action(menu, "status.dynamic.attention");
    ASSERT_NE(attention, nullptr);
    EXPECT_EQ(attention->text(), L10n::captureStatusSystem(ShortcutChord::systemRegion.label()));
    EXPECT_EQ(menu.actions().indexOf(attention), 0);
    EXPECT_NE(shell.delegate->shortcutFailureMessage(), std::nullopt);
}

TEST(AppDelegateShortcuts, AFailedRegistrationNamesItsStatusAndASuccessClearsIt) {
    WithHotKeys hotKeys;
    hotKeys.registry.taken.insert(ShortcutChord::systemPalette);
    ShellFixture shell({"vistrel"}, [&](auto& environment) { hotKeys.install(environment); });
    shell.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(shell.delegate->shortcutFailureMessage(), L10n::shortcutApplyFailed("-9878"));

    hotKeys.registry.taken.clear();
    shell.delegate->registerShortcut();
    EXPECT_EQ(shell.delegate->shortcutFailureMessage(), std::nullopt);
}

TEST(AppDelegateShortcuts, ARegionChordPressStartsARegionCapture) {
    WithHotKeys hotKeys;
    ShellFixture shell({"vistrel"}, [&](auto& environment) { hotKeys.install(environment); });
    shell.delegate->applicationDidFinishLaunching();
    std::optional<std::uint32_t> region;
    for (const auto& [token, chord] : hotKeys.registry.active)
        if (chord == ShortcutChord::systemRegion)
            region = token;
    ASSERT_TRUE(region);
    shell.delegate->hotKeys()->receiveRegisteredEvent(*region);
    ASSERT_EQ(shell.capture->starts.size(), 1u);
    EXPECT_EQ(shell.capture->starts[0].mode, ShellCaptureService::Mode::region);
}

TEST(AppDelegateLaunch, ManyMissingFilesOfOneRequestShowOneAlertNamingThem) {
    QTemporaryDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString present = folder.filePath("Present.png");
    ASSERT_TRUE(image.save(present));
    QStringList paths{present};
    for (int index = 0; index < 40; ++index)
        paths.append(folder.filePath(QStringLiteral("Gone %1.png").arg(index)));
    ShellFixture shell({"vistrel", "--sample", "--allow-visible-ui", "--allow-all-displays"});
    shell.delegate->applicationDidFinishLaunching();
    shell.delegate->openItems(paths);
    runUntil([&] { return shell.workspace->presented.size() == 2; });
    ASSERT_EQ(shell.alerts.size(), 1);
    EXPECT_EQ(shell.alerts[0],
              L10n::unreadableImage() + " | " +
                  QLocale().createSeparatedList({"Gone 0.png", "Gone 1.png", "Gone 2.png"}) +
                  " … (40)");
    EXPECT_EQ(shell.workspace->presented[1].title, QString("Present"));
}

// A settings file that cannot be written: the user hears of it once, and the changes hold.
TEST(AppDelegateLaunch, SettingsThatCannotBeSavedAreToldOnce) {
    QTemporaryDir folder;
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const auto failing = UserDefaults::open(folder.filePath("blocker/defaults.json"));
    ShellFixture shell({"vistrel"}, [&](AppDelegate::Environment& environment) {
        environment.defaults = failing.get();
    });
    for (int value = 0; value < 3; ++value) {
        (void)failing->set("k", value);
        (void)failing->flush();
    }
    runUntil([&] { return !shell.alerts.isEmpty(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.alerts, QStringList{L10n::checkpointFailed() + " | "});
    EXPECT_EQ(failing->integer("k"), 2);
}
