#include "App/Kit/Controls/CaptureStatusChip.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "App/Shortcuts/ShortcutSetupLayout.h"
#include "App/Shortcuts/ShortcutSetupView.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

ShortcutBindingStatus status(const ShortcutChord& chord, bool registered) {
    ShortcutBindingStatus result;
    result.binding.chord = chord;
    result.registered = registered;
    return result;
}

// A panel over in-memory settings, a recovery whose guide opens as told and a desktop reading
// the test sets.
struct SetupPanel : ::testing::Test {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    QTemporaryDir folder;
    std::optional<QByteArray> history;
    bool guideOpens = true;
    int guideOpenings = 0;
    ShortcutRecovery recovery{
        [this]() -> Result<std::optional<QByteArray>, ShortcutRecovery::LoadFailure> {
            return history;
        },
        [this](const QByteArray& bytes) {
            history = bytes;
            return true;
        },
        [this] { return std::optional<QUrl>(QUrl::fromLocalFile(guidePath())); },
        [this](const QUrl&) {
            ++guideOpenings;
            return guideOpens;
        }};
    SystemShortcutSnapshot desktop{{{ShortcutChord::systemDisplay, false},
                                    {ShortcutChord::systemRegion, false},
                                    {ShortcutChord::systemPalette, true}},
                                   true};
    std::vector<ShortcutBindingStatus> statuses;
    bool keyboardSettings = true;
    QStringList events;

    // A readable guide, as the recovery hands on only those.
    QString guidePath() {
        const QString path = folder.filePath("Restore-System-Capture.txt");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("Restore the desktop's shortcuts.");
        return path;
    }

    std::unique_ptr<ShortcutSetupView> make(const QString& identifier) {
        auto view = std::make_unique<ShortcutSetupView>(identifier, recovery, *defaults);
        view->shortcutStatuses = [this] { return statuses; };
        view->systemSnapshot = [this] { return desktop; };
        const auto select = view->selectReplacement;
        view->selectReplacement = [this, select](bool replacement) {
            events.append(replacement ? "replace" : "coexist");
            select(replacement);
        };
        view->changed = [this] { events.append("changed"); };
        view->keyboardSettingsAvailable = [this] { return keyboardSettings; };
        view->launchKeyboardSettings = [this] {
            events.append("keyboard");
            return false;
        };
        view->refresh();
        return view;
    }
};

} // namespace

TEST_F(SetupPanel, TheSetupWindowOffersTheGuideAndTheSettingsWindowTheRevert) {
    const auto setup = make("setup");
    EXPECT_TRUE(setup->revertButton()->isHidden());
    ASSERT_NE(setup->guideButton(), nullptr);
    EXPECT_EQ(setup->guideButton()->accessibleName(), QString("setup.recovery.guide"));

    const auto settings = make("settings");
    EXPECT_FALSE(settings->revertButton()->isHidden());
    EXPECT_EQ(settings->guideButton(), nullptr);
    EXPECT_TRUE(settings->recoveryDetails()->isHidden());

    // Every name derives from the identifier.
    for (const QString name :
         {"settings.replacement.mode", "settings.coexist.mode", "settings.replacement.display",
          "settings.replacement.region.status", "settings.keyboardSettings", "settings.shortcut",
          "settings.shortcut.status", "settings.shortcut.alternative",
          "settings.replacement.revert"})
        EXPECT_NE(settings->findChild<QWidget*>(name), nullptr) << name.toStdString();
}

TEST_F(SetupPanel, ChoosingAModeStoresItAndTellsTheOwnerBeforeRefreshing) {
    (void)defaults->set("captureReplacementMode", true);
    const auto view = make("settings");
    EXPECT_TRUE(view->replaceRadio()->isChecked());
    view->changed = [&] {
        events.append("changed");
        // The owner hears of the change before the panel shows it.
        events.append(view->replaceRadio()->isChecked() ? "not shown" : "shown");
    };
    view->coexistRadio()->click();
    EXPECT_EQ(events, QStringList({"coexist", "changed", "not shown"}));
    EXPECT_EQ(defaults->boolValue("captureReplacementMode"), false);
    EXPECT_TRUE(view->coexistRadio()->isChecked());
    EXPECT_FALSE(view->replaceRadio()->isChecked());
}

TEST_F(SetupPanel, TheAlternativeChordChipDecidesTheChooseAnotherButton) {
    const ShortcutChord alternative = ShortcutChord::coexist;
    for (const bool replacement : {false, true}) {
        (void)defaults->set("captureReplacementMode", replacement);
        statuses = {status(alternative, true)};
        const auto view = make("settings");
        EXPECT_EQ(view->coexistStatus()->status(), ReplacementRowStatus::ready);
        EXPECT_TRUE(view->alternativeButton()->isHidden());
        EXPECT_EQ(view->shortcutPopUp()->accessibleDescription(), L10n::keyStatusReady());

        statuses = {status(alternative, false)};
        view->refresh();
        EXPECT_EQ(view->coexistStatus()->status(), ReplacementRowStatus::conflict);
        EXPECT_FALSE(view->alternativeButton()->isHidden());
    }
}

TEST_F(SetupPanel, RowsJudgeOnlyTheRequestedChords) {
    const auto view = make("settings");
    view->requestedChords = [] { return std::set<ShortcutChord>{ShortcutChord::systemRegion}; };
    statuses = {status(ShortcutChord::systemRegion, true),
                status(ShortcutChord::systemDisplay, true)};
    view->refresh();
    // Display is off in the desktop but not asked for: unknown. Region is ours. The palette
    // chord is still the desktop's, asked for or not.
    EXPECT_EQ(view->rowStates(), (std::vector<ReplacementRowStatus>{
                                     ReplacementRowStatus::unknown, ReplacementRowStatus::ready,
                                     ReplacementRowStatus::systemOwned}));
    EXPECT_EQ(view->chips()[1]->text(), L10n::keyStatusReady());

    view->requestedChords = [] {
        return std::set<ShortcutChord>{ShortcutChord::systemRegion, ShortcutChord::systemPalette};
    };
    statuses = {status(ShortcutChord::systemRegion, false)};
    view->refresh();
    EXPECT_EQ(view->rowStates()[1], ReplacementRowStatus::conflict);
    EXPECT_EQ(view->rowStates()[2], ReplacementRowStatus::systemOwned);

    // An unreadable desktop leaves every row unknown.
    desktop = {};
    view->refresh();
    for (CaptureStatusChip* chip : view->chips())
        EXPECT_EQ(chip->status(), ReplacementRowStatus::unknown);
}

TEST_F(SetupPanel, RevertingShowsWhatTheDesktopSaidBeforeAndNow) {
    recovery.record(
        {{{ShortcutChord::systemDisplay, true}, {ShortcutChord::systemRegion, true}}, true},
        QDateTime::fromSecsSinceEpoch(100, Qt::UTC));
    (void)defaults->set("captureReplacementMode", true);
    (void)defaults->set("captureReplaceDisplay", true);
    const auto view = make("settings");
    view->revertToCoexistence();

    EXPECT_EQ(events, QStringList({"coexist", "changed"}));
    EXPECT_EQ(defaults->boolValue("captureReplacementMode"), false);
    EXPECT_EQ(defaults->boolValue("captureReplaceDisplay"), false);
    EXPECT_EQ(defaults->boolValue("captureReplaceRegion"), false);
    EXPECT_FALSE(view->recoveryDetails()->isHidden());
    EXPECT_EQ(guideOpenings, 1);
    EXPECT_FALSE(view->recoveryHistory()->isHidden());
    EXPECT_TRUE(view->recoveryStatus()->isHidden());
    // One row per chord, in the order of the mappings, in words rather than a line of symbols.
    const struct {
        const char* id;
        QString before, now;
    } rows[] = {
        {"display", L10n::shortcutSystemEnabled(), L10n::shortcutSystemDisabled()},
        {"region", L10n::shortcutSystemEnabled(), L10n::shortcutSystemDisabled()},
        {"palette", L10n::keyStatusUnknown(), L10n::shortcutSystemEnabled()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString name = QStringLiteral("settings.recovery.%1").arg(row.id);
        const auto* before = view->findChild<QLabel*>(name + ".before");
        const auto* now = view->findChild<QLabel*>(name + ".now");
        ASSERT_TRUE(before && now);
        EXPECT_EQ(before->text(), row.before);
        EXPECT_EQ(now->text(), row.now);
    }
}

TEST_F(SetupPanel, TheInstructionBlamesWhoReallyHoldsTheChord) {
    (void)defaults->set("captureReplacementMode", true);
    const auto view = make("settings");
    view->requestedChords = [] {
        return std::set<ShortcutChord>{ShortcutChord::systemDisplay, ShortcutChord::systemRegion};
    };
    const struct {
        const char* what;
        SystemShortcutSnapshot desktop;
        std::vector<ShortcutBindingStatus> statuses;
        QString instruction;
    } cases[] = {
        {"the desktop still binds Ctrl+Shift+4",
         {{{ShortcutChord::systemDisplay, false}, {ShortcutChord::systemRegion, true}}, true},
         {status(ShortcutChord::systemDisplay, true), status(ShortcutChord::systemRegion, false)},
         L10n::setupKeyboardInstruction()},
        {"another application holds Ctrl+Shift+4",
         {{{ShortcutChord::systemDisplay, false}, {ShortcutChord::systemRegion, false}}, true},
         {status(ShortcutChord::systemDisplay, true), status(ShortcutChord::systemRegion, false)},
         L10n::shortcutHeldByApplication(ShortcutChord::systemRegion.label())},
        {"both are ours",
         {{{ShortcutChord::systemDisplay, false}, {ShortcutChord::systemRegion, false}}, true},
         {status(ShortcutChord::systemDisplay, true), status(ShortcutChord::systemRegion, true)},
         L10n::setupKeyboardInstruction()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop = c.desktop;
        statuses = c.statuses;
        view->refresh();
        EXPECT_EQ(view->instruction()->text(), c.instruction);
    }
}

TEST_F(SetupPanel, TheKeyboardSettingsButtonShowsOnlyWhereThereAreSettingsToOpen) {
    keyboardSettings = false;
    const auto bare = make("settings");
    EXPECT_TRUE(bare->keyboardSettingsButton()->isHidden());
    keyboardSettings = true;
    const auto desktopWithSettings = make("settings");
    EXPECT_FALSE(desktopWithSettings->keyboardSettingsButton()->isHidden());
}

TEST_F(SetupPanel, AGuideThatDoesNotOpenSaysSoInTheDetails) {
    guideOpens = false;
    const auto settings = make("settings");
    settings->revertToCoexistence();
    EXPECT_EQ(settings->recoveryStatus()->text(), L10n::shortcutRecoveryGuideFailed());

    EXPECT_TRUE(settings->recoveryHistory()->isHidden());

    const auto setup = make("setup");
    setup->guideButton()->click();
    EXPECT_FALSE(setup->recoveryDetails()->isHidden());
    EXPECT_FALSE(setup->recoveryStatus()->isHidden());
    EXPECT_EQ(setup->recoveryStatus()->text(), L10n::shortcutRecoveryGuideFailed());

    guideOpens = true;
    const auto working = make("setup");
    working->openRecoveryGuide();
    EXPECT_TRUE(working->recoveryDetails()->isHidden());
}

TEST_F(SetupPanel, ThePopUpChoosesTheAlternativeChord) {
    const auto view = make("settings");
    EXPECT_EQ(view->shortcutPopUp()->count(), 2);
    EXPECT_EQ(view->shortcutPopUp()->currentIndex(), 0);
    view->shortcutPopUp()->setCurrentIndex(1);
    view->changeCoexistenceKey();
    EXPECT_EQ(view->selectedIndex(), 1);
    EXPECT_EQ(view->selectedChord(), ShortcutChord::legacyCoexist);
    EXPECT_EQ(events, QStringList({"changed"}));

    view->openKeyboardSettings();
    EXPECT_EQ(events.back(), QString("keyboard"));
}

// Wrapped text is many lines tall at its narrowest, and the scroll area took that for the
// height the panel needs: a scroll bar showed over empty space. It shows only when the panel
// does not fit at the width it has.
TEST_F(SetupPanel, ThePanelScrollsOnlyWhenItDoesNotFit) {
    guideOpens = false;
    QWidget window;
    auto* panel = make("settings").release();
    ShortcutSetupLayout::install(panel, &window);
    panel->refresh();
    window.show();
    panel->revertToCoexistence();
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    window.resize(560, 600);
    QCoreApplication::processEvents();
    const int needed = scroll->widget()->heightForWidth(scroll->viewport()->width());
    ASSERT_GT(needed, 0);
    for (const auto& [spare, scrolls] : {std::pair{8, false}, {-needed / 2, true}}) {
        window.resize(560, needed + spare);
        QCoreApplication::processEvents();
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), scrolls) << needed + spare;
    }
}

TEST(ShortcutSetupLayoutTest, InstallsOnceInAScrollArea) {
    QWidget window;
    auto* panel = new QLabel("panel");
    ShortcutSetupLayout::install(panel, &window);
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(panel));
    EXPECT_EQ(scroll->widget()->layout()->contentsMargins(), QMargins(24, 16, 24, 16));

    // A window already laid out is left as it is.
    QWidget other;
    new QVBoxLayout(&other);
    auto* second = new QLabel("second");
    ShortcutSetupLayout::install(second, &other);
    EXPECT_EQ(other.findChild<QScrollArea*>(), nullptr);
    delete second;
}
