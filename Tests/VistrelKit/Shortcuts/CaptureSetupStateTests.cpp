#include "VistrelKit/Shortcuts/CaptureSetupState.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

using Kind = CaptureShortcutReadiness::Kind;

SystemShortcutSnapshot snapshot(std::vector<std::pair<ShortcutChord, bool>> entries) {
    SystemShortcutSnapshot result{{}, true};
    for (const auto& [chord, enabled] : entries)
        result.entries.push_back({chord, enabled});
    return result;
}

std::vector<ShortcutBindingStatus> registered(std::vector<ShortcutChord> chords) {
    std::vector<ShortcutBindingStatus> statuses;
    for (const auto& chord : chords)
        statuses.push_back({{"b", CaptureShortcutCommand::captureRegion, chord},
                            true,
                            0,
                            SystemShortcutState::disabled});
    return statuses;
}

const std::set<ShortcutChord> allThree{ShortcutChord::systemDisplay, ShortcutChord::systemRegion,
                                       ShortcutChord::systemPalette};
const auto display = ShortcutChord::systemDisplay;
const auto region = ShortcutChord::systemRegion;
const auto palette = ShortcutChord::systemPalette;

} // namespace

TEST(CaptureShortcutReadiness, ReplacementModeJudgesTheRequestedDesktopChords) {
    const auto everyRegistered = registered({display, region, palette, ShortcutChord::coexist});
    const struct {
        const char* name;
        SystemShortcutSnapshot snapshot;
        std::vector<ShortcutBindingStatus> statuses;
        std::set<ShortcutChord> requested;
        CaptureShortcutReadiness expected;
    } cases[] = {
        {"unread", {{}, false}, everyRegistered, allThree, {Kind::unknown, {}}},
        {"region is named before display",
         snapshot({{display, true}, {region, true}, {palette, false}}),
         everyRegistered,
         allThree,
         {Kind::systemOwned, region}},
        {"display before palette",
         snapshot({{display, true}, {region, false}, {palette, true}}),
         everyRegistered,
         allThree,
         {Kind::systemOwned, display}},
        {"palette not listed",
         snapshot({{display, false}, {region, false}}),
         everyRegistered,
         allThree,
         {Kind::unknown, {}}},
        {"palette not registered",
         snapshot({{display, false}, {region, false}, {palette, false}}),
         registered({display, region}),
         allThree,
         {Kind::conflict, {}}},
        {"ready",
         snapshot({{display, false}, {region, false}, {palette, false}}),
         everyRegistered,
         allThree,
         {Kind::ready, {}}},
        // Only what was asked for counts: a display-and-region profile needs no palette chord.
        {"unrequested palette is not judged",
         snapshot({{display, false}, {region, false}, {palette, true}}),
         registered({display, region}),
         {display, region},
         {Kind::ready, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureShortcutReadiness::derive(true, c.snapshot, c.statuses,
                                                   ShortcutChord::coexist, c.requested),
                  c.expected);
    }
}

TEST(CaptureShortcutReadiness, CoexistModeLooksOnlyAtTheAlternativeChord) {
    EXPECT_EQ(CaptureShortcutReadiness::derive(false, {{}, false},
                                               registered({ShortcutChord::coexist}),
                                               ShortcutChord::coexist, {}),
              (CaptureShortcutReadiness{Kind::ready, {}}));
    EXPECT_EQ(CaptureShortcutReadiness::derive(false, {{}, false}, registered({display}),
                                               ShortcutChord::coexist, {}),
              (CaptureShortcutReadiness{Kind::conflict, {}}));
}

TEST(ReplacementRowStatus, FollowsTheDesktopAndTheRegistration) {
    const auto off = snapshot({{display, false}});
    EXPECT_EQ(deriveReplacementRowStatus(display, off, std::nullopt),
              ReplacementRowStatus::unknown);
    EXPECT_EQ(deriveReplacementRowStatus(display, off, true), ReplacementRowStatus::ready);
    EXPECT_EQ(deriveReplacementRowStatus(display, off, false), ReplacementRowStatus::conflict);
    EXPECT_EQ(deriveReplacementRowStatus(display, snapshot({{display, true}}), true),
              ReplacementRowStatus::systemOwned);
    EXPECT_EQ(deriveReplacementRowStatus(region, off, true), ReplacementRowStatus::unknown);
}

TEST(CaptureSetupState, StartAndSetUpRules) {
    const CaptureSetupState noPermission{false, true, {ReplacementRowStatus::ready}, true};
    EXPECT_FALSE(noPermission.canStart());
    EXPECT_TRUE(noPermission.keysDone());
    EXPECT_TRUE((CaptureSetupState{true, false, {}, true}.canStart()));
    EXPECT_FALSE(
        (CaptureSetupState{true, true, {ReplacementRowStatus::conflict}, true}.canStart()));
    EXPECT_FALSE(CaptureSetupState::shouldShow(2, false));
    EXPECT_FALSE(CaptureSetupState::shouldShow(1, true));
    EXPECT_TRUE(CaptureSetupState::shouldShow(1, false));
    EXPECT_FALSE(CaptureSetupState::loginChoice(std::nullopt, true, true));
    EXPECT_TRUE(CaptureSetupState::loginChoice(std::nullopt, false, true));
    EXPECT_FALSE(CaptureSetupState::loginChoice(false, false, false));
}
