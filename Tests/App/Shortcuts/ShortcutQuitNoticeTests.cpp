#include "App/Shortcuts/ShortcutQuitNotice.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace vistrel;

namespace {

using Choice = ShortcutQuitNotice::Choice;

// A notice over in-memory preferences that answers as scripted and counts what it does.
struct Notice : ::testing::Test {
    ShortcutQuitNotice::Preferences stored;
    ShortcutQuitNotice::Response response;
    std::vector<ShortcutQuitNotice::Request> requests;
    int saves = 0;
    int guideOpenings = 0;
    bool guideOpens = true;
    QStringList failures;

    ShortcutQuitNotice make() {
        return ShortcutQuitNotice([this] { return stored; },
                                  [this](ShortcutQuitNotice::Preferences preferences) {
                                      ++saves;
                                      stored = preferences;
                                  },
                                  [this](const ShortcutQuitNotice::Request& request) {
                                      requests.push_back(request);
                                      return response;
                                  },
                                  [this] {
                                      ++guideOpenings;
                                      return guideOpens;
                                  },
                                  [this](QString message) { failures.append(message); });
    }
};

ShortcutProfile replacing(bool display, bool region) {
    return ShortcutProfile::replacement(display, region, false, false, ShortcutChord::coexist);
}

QString help(const QStringList& chords) {
    QStringList labels;
    for (const QString& chord : chords)
        labels.append(chord);
    return L10n::shortcutQuitHelp(labels.join(" · "));
}

} // namespace

TEST_F(Notice, ACoexistProfileQuitsWithoutAsking) {
    EXPECT_TRUE(make().confirmQuit(ShortcutProfile::coexist(ShortcutChord::coexist)));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(saves, 0);
}

TEST_F(Notice, KeepRunningAndRecoveryNeverQuit) {
    auto notice = make();
    EXPECT_FALSE(notice.confirmQuit(replacing(true, true)));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].help, help({"Ctrl+Shift+3", "Ctrl+Shift+4"}));
    EXPECT_EQ(saves, 0);

    response.choice = Choice::recovery;
    guideOpens = false;
    EXPECT_FALSE(notice.confirmQuit(replacing(true, true)));
    EXPECT_EQ(guideOpenings, 1);
    EXPECT_EQ(failures, QStringList{L10n::shortcutRecoveryGuideFailed()});
}

TEST_F(Notice, QuittingAcknowledgesTheChordsUntilANewOneIsReplaced) {
    response.choice = Choice::quit;
    auto notice = make();
    EXPECT_TRUE(notice.confirmQuit(replacing(true, false)));
    EXPECT_EQ(stored.acknowledgedChords, (QSet<QString>{"20:768"}));
    EXPECT_TRUE(notice.confirmQuit(replacing(true, false)));
    EXPECT_EQ(requests.size(), 1u);

    response = {Choice::keepRunning, true};
    EXPECT_FALSE(notice.confirmQuit(replacing(true, true)));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(stored.suppressed);
    EXPECT_TRUE(make().confirmQuit(replacing(true, true)));
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(Notice, TheChordCountsWhateverTheBindingIsCalled) {
    response.choice = Choice::quit;
    const ShortcutProfile custom{
        {{"custom.id", CaptureShortcutCommand::captureDisplay, ShortcutChord::systemDisplay}}};
    EXPECT_TRUE(make().confirmQuit(custom));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].help, help({"Ctrl+Shift+3"}));
}

TEST_F(Notice, TheWholeGroupIsAcknowledgedAndStoredSorted) {
    const auto defaults = UserDefaults::inMemory();
    ShortcutQuitNotice notice(
        [&] {
            ShortcutQuitNotice::Preferences preferences;
            preferences.acknowledgedChords = {};
            return preferences;
        },
        [&](ShortcutQuitNotice::Preferences preferences) {
            QStringList keys(preferences.acknowledgedChords.begin(),
                             preferences.acknowledgedChords.end());
            keys.sort();
            (void)defaults->set("keys", keys);
        },
        [](const ShortcutQuitNotice::Request&) {
            return ShortcutQuitNotice::Response{Choice::quit, false};
        },
        [] { return true; });
    EXPECT_TRUE(notice.confirmQuit(
        ShortcutProfile::replacement(true, true, true, true, ShortcutChord::coexist)));
    EXPECT_EQ(defaults->stringList("keys"),
              (QStringList{"20:4864", "20:768", "21:4864", "21:768", "23:768"}));
}

TEST_F(Notice, OnlyChordsTheDesktopGaveUpForUsAreNamed) {
    auto notice = make();
    const struct {
        const char* what;
        std::set<ShortcutChord> turnedOff;
        std::optional<QString> named;
    } cases[] = {
        // A bare window manager never bound them: quitting loses nothing.
        {"never bound", {}, std::nullopt},
        {"region only", {ShortcutChord::systemRegion}, help({"Ctrl+Shift+4"})},
        {"both",
         {ShortcutChord::systemDisplay, ShortcutChord::systemRegion},
         help({"Ctrl+Shift+3", "Ctrl+Shift+4"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        requests.clear();
        notice.turnedOffInDesktop = [&](const ShortcutChord& chord) {
            return c.turnedOff.contains(chord);
        };
        EXPECT_EQ(notice.confirmQuit(replacing(true, true)), !c.named.has_value());
        ASSERT_EQ(requests.size(), c.named ? 1u : 0u);
        if (c.named) {
            EXPECT_EQ(requests[0].help, *c.named);
        }
    }
    EXPECT_EQ(saves, 0);
}
