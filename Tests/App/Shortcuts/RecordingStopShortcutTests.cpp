#include "App/Shortcuts/RecordingStopShortcut.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

struct FakeStopRegistry final : RecordingStopRegistry {
    struct Calls {
        int registers = 0;
        int unregisters = 0;
        std::uint32_t lastID = 0, keyCode = 0, modifiers = 0, signature = 0;
    };
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    bool failRegister = false;
    bool failUnregister = false;
    bool active = false;

    bool needsCleanup() const override { return active; }
    std::int32_t registerChord(std::uint32_t key, std::uint32_t mods, std::uint32_t sig,
                               std::uint32_t id) override {
        ++calls->registers;
        *calls = {calls->registers, calls->unregisters, id, key, mods, sig};
        if (failRegister)
            return -9878;
        active = true;
        return 0;
    }
    std::int32_t unregister() override {
        ++calls->unregisters;
        if (failUnregister)
            return -50;
        active = false;
        return 0;
    }
};

struct StopShortcut : ::testing::Test {
    FakeStopRegistry* registry = new FakeStopRegistry;
    int stops = 0;
    RecordingStopShortcut shortcut{std::unique_ptr<RecordingStopRegistry>(registry),
                                   [this] { ++stops; }};
    void press(std::uint32_t signature, std::uint32_t id) { registry->received(signature, id); }
};

} // namespace

TEST_F(StopShortcut, RegistersOnceAndCountsOnlyItsOwnPresses) {
    EXPECT_EQ(registry->calls->registers, 0);
    EXPECT_TRUE(shortcut.start());
    EXPECT_TRUE(shortcut.start());
    EXPECT_EQ(registry->calls->registers, 1);
    EXPECT_EQ(registry->calls->keyCode, 53u);
    EXPECT_EQ(registry->calls->modifiers, 4352u);
    EXPECT_EQ(registry->calls->signature, RecordingStopShortcut::signature);

    const std::uint32_t id = registry->calls->lastID;
    press(0, id);
    press(RecordingStopShortcut::signature, id + 1);
    EXPECT_EQ(stops, 0);
    press(RecordingStopShortcut::signature, id);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(shortcut.receivedCount(), 1u);
}

TEST_F(StopShortcut, AFailedReleaseStopsRoutingAndIsRetriedBeforeTheNextRegistration) {
    shortcut.start();
    const std::uint32_t old = registry->calls->lastID;
    registry->failUnregister = true;
    EXPECT_FALSE(shortcut.stop());
    EXPECT_TRUE(shortcut.cleanupPending());
    press(RecordingStopShortcut::signature, old);
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(shortcut.start());
    EXPECT_EQ(registry->calls->registers, 1);

    registry->failUnregister = false;
    EXPECT_TRUE(shortcut.start());
    EXPECT_NE(registry->calls->lastID, old);
    press(RecordingStopShortcut::signature, old);
    EXPECT_EQ(stops, 0);
    press(RecordingStopShortcut::signature, registry->calls->lastID);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(shortcut.stop());
    EXPECT_TRUE(shortcut.stop());
}

TEST_F(StopShortcut, ACollisionReportsItsStatusAndNeverRoutes) {
    registry->failRegister = true;
    EXPECT_FALSE(shortcut.start());
    EXPECT_FALSE(shortcut.registered());
    EXPECT_EQ(shortcut.lastError(), -9878);
    press(RecordingStopShortcut::signature, registry->calls->lastID);
    EXPECT_EQ(stops, 0);
}

TEST(RecordingStopShortcutChecks, ItsOwnChecksAllHold) {
    const std::map<QString, bool> checks = RecordingStopShortcut::runFunctionalChecks();
    EXPECT_EQ(checks.size(), 16u);
    for (const auto& [name, held] : checks)
        EXPECT_TRUE(held) << name.toStdString();
}
