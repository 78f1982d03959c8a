#include "FakeShortcutRegistry.h"

#include "VistrelKit/Shortcuts/ShortcutRegistrationCoordinator.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::FakeShortcutRegistry;

namespace {

const std::set<CaptureShortcutCommand> everyCommand{
    CaptureShortcutCommand::captureDisplay, CaptureShortcutCommand::captureRegion,
    CaptureShortcutCommand::capturePalette, CaptureShortcutCommand::captureDisplayClipboard,
    CaptureShortcutCommand::captureRegionClipboard};

SystemShortcutSnapshot allOff() {
    SystemShortcutSnapshot snapshot{{}, true};
    for (const ShortcutChord& chord : ShortcutChord::screenshotGroup())
        snapshot.entries.push_back({chord, false});
    return snapshot;
}

SystemShortcutSnapshot with(SystemShortcutSnapshot snapshot, ShortcutChord chord, bool enabled) {
    snapshot.entries.push_back({chord, enabled});
    return snapshot;
}

const SystemShortcutSnapshot unread{{}, false};

std::vector<QString> ids(const ShortcutProfile& profile) {
    std::vector<QString> result;
    for (const auto& binding : profile.bindings)
        result.push_back(binding.id);
    return result;
}

struct Coordinator : ::testing::Test {
    FakeShortcutRegistry registry;
    ShortcutRegistrationCoordinator coordinator{registry};

    std::optional<std::uint32_t> tokenOf(ShortcutChord chord) const {
        for (const auto& [token, held] : registry.active)
            if (held == chord)
                return token;
        return std::nullopt;
    }
};

} // namespace

TEST(SystemShortcutSnapshot, AnyEnabledEntryWinsAndAMissingChordIsUnknown) {
    const auto snapshot = with(with({{}, true}, ShortcutChord::systemRegion, false),
                               ShortcutChord::systemRegion, true);
    EXPECT_EQ(snapshot.state(ShortcutChord::systemRegion), SystemShortcutState::enabled);
    EXPECT_EQ(snapshot.state(ShortcutChord::systemDisplayClipboard), SystemShortcutState::unknown);
    EXPECT_EQ(allOff().state(ShortcutChord::systemPalette), SystemShortcutState::disabled);
    EXPECT_EQ(unread.state(ShortcutChord::systemPalette), SystemShortcutState::unknown);
}

TEST_F(Coordinator, AFailedRegistrationUndoesTheFirstAndKeepsThePreviousProfile) {
    const ShortcutProfile previous = ShortcutProfile::coexist(ShortcutChord::legacyCoexist);
    ASSERT_TRUE(coordinator.apply(previous, everyCommand).applied);
    const std::uint32_t previousToken = *tokenOf(ShortcutChord::legacyCoexist);

    registry.taken.insert(ShortcutChord::systemDisplay);
    const auto result = coordinator.apply(
        ShortcutProfile::replacement(true, true, false, false, ShortcutChord::coexist),
        everyCommand);

    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.failedBindingID, QString("replacement.display"));
    EXPECT_EQ(result.registrationFailure, ShortcutRegistrationFailure{-9878});
    EXPECT_TRUE(result.cleanupFailures.empty());
    // The first binding's new chord was given up again; the old registration still routes.
    EXPECT_FALSE(tokenOf(ShortcutChord::coexist));
    EXPECT_EQ(coordinator.profile(), previous);
    EXPECT_EQ(coordinator.receive(previousToken), CaptureShortcutCommand::captureRegion);
}

TEST_F(Coordinator, ReapplyingKeepsTokensAndCountsAndRenamingResetsTheCount) {
    const ShortcutProfile profile = ShortcutProfile::coexist(ShortcutChord::coexist);
    coordinator.apply(profile, everyCommand);
    const std::uint32_t token = *tokenOf(ShortcutChord::coexist);
    coordinator.receive(token);
    const int calls = registry.registerCalls;

    coordinator.apply(profile, everyCommand);
    EXPECT_EQ(registry.registerCalls, calls);
    EXPECT_EQ(coordinator.statuses(allOff()).at(0).receivedCount, 1u);

    ShortcutProfile renamed = profile;
    renamed.bindings[0].id = "renamed";
    coordinator.apply(renamed, everyCommand);
    EXPECT_EQ(*tokenOf(ShortcutChord::coexist), token);
    EXPECT_EQ(coordinator.statuses(allOff()).at(0).receivedCount, 0u);
}

TEST_F(Coordinator, AnUnreadSnapshotRevokesDesktopChordsWhileTheAlternativeKeepsRouting) {
    const ShortcutProfile full =
        ShortcutProfile::replacement(true, true, true, true, ShortcutChord::coexist);
    ASSERT_TRUE(coordinator.reconcile(full, allOff(), everyCommand, true).fullyApplied());
    const std::uint32_t alternative = *tokenOf(ShortcutChord::coexist);
    const std::uint32_t region = *tokenOf(ShortcutChord::systemRegion);
    registry.refusedUnregistrations.insert(region);

    const auto result = coordinator.reconcile(full, unread, everyCommand, true);

    EXPECT_EQ(ids(result.effectiveProfile), (std::vector<QString>{"coexist.region"}));
    EXPECT_EQ(result.blockedBindings.size(), 5u);
    for (const auto& blocked : result.blockedBindings)
        EXPECT_EQ(blocked.state, SystemShortcutState::unknown);
    EXPECT_EQ(result.revokedBindingIDs.size(), 5u);
    EXPECT_EQ(result.cleanupFailures, (std::vector<std::uint32_t>{region}));
    EXPECT_FALSE(result.fullyApplied());
    // A revoked token never routes again, even while its grab could not be released.
    EXPECT_EQ(coordinator.receive(region), std::nullopt);
    EXPECT_EQ(coordinator.receive(alternative), CaptureShortcutCommand::captureRegion);

    registry.refusedUnregistrations.clear();
    EXPECT_TRUE(coordinator.retryCleanup().empty());
    EXPECT_FALSE(registry.active.contains(region));
}

TEST_F(Coordinator, AnEnabledDesktopChordBlocksOnlyItsBinding) {
    const ShortcutProfile full =
        ShortcutProfile::replacement(true, true, true, true, ShortcutChord::coexist);
    coordinator.reconcile(full, allOff(), everyCommand, true);
    SystemShortcutSnapshot displayOn = allOff();
    displayOn.entries[0].enabled = true;

    const auto result = coordinator.reconcile(full, displayOn, everyCommand, true);

    EXPECT_EQ(result.revokedBindingIDs, (std::vector<QString>{"replacement.display"}));
    ASSERT_EQ(result.blockedBindings.size(), 1u);
    EXPECT_EQ(result.blockedBindings[0].binding.id, QString("replacement.display"));
    EXPECT_EQ(result.blockedBindings[0].state, SystemShortcutState::enabled);
    EXPECT_EQ(result.effectiveProfile.bindings.size(), 5u);
    EXPECT_TRUE(result.applyResult.applied);
}

TEST_F(Coordinator, AnInvalidRequestStillRevokesButRegistersNothing) {
    coordinator.reconcile(
        ShortcutProfile::replacement(true, false, false, false, ShortcutChord::coexist), allOff(),
        everyCommand, true);
    ShortcutProfile duplicate = ShortcutProfile::coexist(ShortcutChord::legacyCoexist);
    duplicate.bindings.push_back(duplicate.bindings[0]);
    const int calls = registry.registerCalls;

    const auto result = coordinator.reconcile(duplicate, unread, everyCommand, true);

    EXPECT_EQ(result.revokedBindingIDs, (std::vector<QString>{"replacement.display"}));
    EXPECT_EQ(result.applyResult.validationFailure,
              ShortcutProfile::ValidationError::duplicateID("coexist.region"));
    EXPECT_EQ(registry.registerCalls, calls);
    EXPECT_EQ(ids(result.effectiveProfile), (std::vector<QString>{"coexist.region"}));
}

TEST_F(Coordinator, IndependentRegistrationLetsOneChordFailWithoutHoldingBackOthers) {
    const ShortcutProfile first =
        ShortcutProfile::replacement(true, false, false, false, ShortcutChord::coexist);
    coordinator.reconcile(first, allOff(), everyCommand, true);
    const std::uint32_t displayToken = *tokenOf(ShortcutChord::systemDisplay);

    // The display binding moves to a chord that another client holds; the region binding is new.
    ShortcutProfile requested = ShortcutProfile::coexist(ShortcutChord::coexist);
    requested.bindings.push_back(
        {"replacement.display", CaptureShortcutCommand::captureDisplay, {20, 0x900}});
    requested.bindings.push_back(
        {"replacement.region", CaptureShortcutCommand::captureRegion, ShortcutChord::systemRegion});
    registry.taken.insert({20, 0x900});

    const auto result = coordinator.reconcile(requested, allOff(), everyCommand, true);

    EXPECT_EQ(result.applyResult.failedBindingID, QString("replacement.display"));
    EXPECT_FALSE(result.fullyApplied());
    EXPECT_TRUE(tokenOf(ShortcutChord::systemRegion));
    EXPECT_EQ(coordinator.receive(displayToken), CaptureShortcutCommand::captureDisplay);
}

TEST_F(Coordinator, UnregisterAllReportsWhatCouldNotBeReleased) {
    coordinator.apply(
        ShortcutProfile::replacement(true, true, false, false, ShortcutChord::coexist),
        everyCommand);
    const std::uint32_t stuck = *tokenOf(ShortcutChord::systemRegion);
    registry.refusedUnregistrations.insert(stuck);

    EXPECT_EQ(coordinator.unregisterAll(), (std::vector<std::uint32_t>{stuck}));
    EXPECT_TRUE(coordinator.profile().bindings.empty());
    EXPECT_TRUE(coordinator.statuses(allOff()).empty());
}
