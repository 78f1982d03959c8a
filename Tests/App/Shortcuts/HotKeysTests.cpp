#include "App/Shortcuts/HotKeys.h"

#include "VistrelKit/Foundation/UserDefaults.h"

#include "../../VistrelKit/Shortcuts/FakeShortcutRegistry.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::FakeShortcutRegistry;

namespace {

SystemShortcutSnapshot displayAndRegion(bool displayEnabled) {
    return {{{ShortcutChord::systemDisplay, displayEnabled}, {ShortcutChord::systemRegion, false}},
            true};
}

std::vector<QString> ids(const ShortcutProfile& profile) {
    std::vector<QString> result;
    for (const auto& binding : profile.bindings)
        result.push_back(binding.id);
    return result;
}

// The adapter over a fake registry and a desktop reading set by each test, counting what it
// reads, records and runs.
struct Adapter : ::testing::Test {
    FakeShortcutRegistry registry;
    SystemShortcutSnapshot reading = displayAndRegion(false);
    int reads = 0;
    int records = 0;
    int statusCallbacks = 0;
    std::vector<CaptureShortcutCommand> commands;
    const ShortcutProfile profile =
        ShortcutProfile::replacement(true, true, false, false, ShortcutChord::coexist);
    std::unique_ptr<HotKeys> hotKeys;

    Adapter() {
        hotKeys = std::make_unique<HotKeys>(
            profile, registry,
            [this] {
                ++reads;
                return reading;
            },
            [this](const SystemShortcutSnapshot&) { ++records; },
            [this](CaptureShortcutCommand command) {
                commands.push_back(command);
                hotKeys->statuses(); // inside a delivery: no fresh reading
            });
        hotKeys->eventReceived = [this] {
            ++statusCallbacks;
            hotKeys->statuses();
        };
    }
};

} // namespace

TEST_F(Adapter, StartsWithOneReadingRecordedBeforeRegistering) {
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(hotKeys->coordinator().profile(), profile);
    // Tokens 1, 2, 3: the alternative chord came first.
    EXPECT_EQ(registry.active.at(1), ShortcutChord::coexist);
}

TEST_F(Adapter, APressRoutesWithoutReadingTheDesktop) {
    hotKeys->receiveRegisteredEvent(1);
    EXPECT_EQ(commands,
              (std::vector<CaptureShortcutCommand>{CaptureShortcutCommand::captureRegion}));
    EXPECT_EQ(statusCallbacks, 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(hotKeys->statuses().at(0).receivedCount, 1u);
    EXPECT_EQ(reads, 2); // the explicit query outside a delivery reads once
}

TEST_F(Adapter, ADesktopChordSwitchedOnIsRevokedAndNoLongerRoutes) {
    reading = displayAndRegion(true);
    registry.refusedUnregistrations.insert(2);
    const auto result = hotKeys->reconcile(profile);
    EXPECT_EQ(ids(result.effectiveProfile),
              (std::vector<QString>{"coexist.region", "replacement.region"}));
    EXPECT_EQ(result.revokedBindingIDs, (std::vector<QString>{"replacement.display"}));
    EXPECT_EQ(result.cleanupFailures, (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(registry.active.contains(2));

    hotKeys->receiveRegisteredEvent(2);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(statusCallbacks, 0);

    hotKeys->receiveRegisteredEvent(3);
    EXPECT_EQ(commands.size(), 1u);

    registry.refusedUnregistrations.clear();
    EXPECT_TRUE(hotKeys->reconcile(profile).cleanupFailures.empty());
    EXPECT_FALSE(registry.active.contains(2));
}

TEST_F(Adapter, AnUnreadableDesktopLeavesOnlyTheAlternativeChord) {
    reading = {{}, false};
    const auto result = hotKeys->reconcile(profile);
    EXPECT_EQ(result.effectiveProfile, ShortcutProfile::coexist(ShortcutChord::coexist));
    ASSERT_EQ(result.blockedBindings.size(), 2u);
    EXPECT_FALSE(result.fullyApplied());
    hotKeys->receiveRegisteredEvent(2);
    hotKeys->receiveRegisteredEvent(3);
    EXPECT_TRUE(commands.empty());
}

TEST_F(Adapter, ARevocationDuringTheStatusCallbackStopsThePressThatCausedIt) {
    hotKeys->eventReceived = [this] {
        ++statusCallbacks;
        hotKeys->coordinator().unregisterAll();
    };
    hotKeys->receiveRegisteredEvent(1);
    EXPECT_EQ(statusCallbacks, 1);
    EXPECT_TRUE(commands.empty());
}

TEST(HotKeysSelection, TheProfileComesFromTheSettings) {
    const auto defaults = UserDefaults::inMemory();
    (void)defaults->set("captureReplacementMode", false);
    (void)defaults->set("captureReplaceDisplay", true);
    EXPECT_FALSE(HotKeys::replacementEnabled(*defaults));
    EXPECT_EQ(HotKeys::selectedProfile(*defaults),
              ShortcutProfile::coexist(ShortcutChord::coexist));

    (void)defaults->set("captureShortcutID", QString("control-option-command-4"));
    EXPECT_EQ(HotKeys::selectedIndex(*defaults), 0);
    EXPECT_EQ(defaults->string("captureShortcutID"), QString("command-shift-2"));
    EXPECT_EQ(defaults->boolValue("captureShortcutMigratedV2"), true);

    HotKeys::select(*defaults, 1);
    EXPECT_EQ(HotKeys::selectedIndex(*defaults), 1);
    HotKeys::select(*defaults, 2);
    HotKeys::select(*defaults, -1);
    EXPECT_EQ(HotKeys::selectedIndex(*defaults), 1);

    (void)defaults->remove("captureReplacementMode");
    EXPECT_TRUE(HotKeys::replacementEnabled(*defaults));
}
