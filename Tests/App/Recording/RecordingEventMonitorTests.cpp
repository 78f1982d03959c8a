#include "App/Recording/RecordingEventMonitor.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Shortcut = RecordingOverlay::Shortcut;

// X key codes under evdev.
constexpr std::uint32_t leftCtrl = 37;
constexpr std::uint32_t leftShift = 50;
constexpr std::uint32_t leftAlt = 64;
constexpr std::uint32_t superKey = 133;
constexpr std::uint32_t keyZ = 52;
constexpr std::uint32_t keyC = 54;

struct RecordingEventMonitorTests : ::testing::Test {
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    Point pointer;
    bool overOwnWindow = false;
    double now = 10;

    std::unique_ptr<RecordingEventMonitor> make(bool clicks, bool shortcuts) {
        ClipCaptureTarget target;
        target.screenFrame = Rect(0, 0, 1920, 1080);
        // 400 x 200 points whose bottom-left corner is at (100, 780) in global points.
        target.sourceRect = Rect(100, 100, 400, 200);
        RecordingConfiguration configuration;
        configuration.showsClicks = clicks;
        configuration.showsShortcuts = shortcuts;
        return std::make_unique<RecordingEventMonitor>(
            overlay, target, configuration,
            RecordingEventMonitor::Sources{[this] { return pointer; },
                                           [this](Point) { return overOwnWindow; },
                                           [this] { return now; }, false});
    }

    void chord(RecordingEventMonitor& monitor, std::vector<std::uint32_t> modifiers,
               std::uint32_t key) {
        for (const auto modifier : modifiers)
            monitor.keyPressed(modifier);
        monitor.keyPressed(key);
        monitor.keyReleased(key);
        for (const auto modifier : modifiers)
            monitor.keyReleased(modifier);
    }
};

TEST_F(RecordingEventMonitorTests, ExactlyCtrlWithShiftAllowedMakesABadge) {
    const struct {
        std::uint16_t code;
        KeyModifiers modifiers;
        std::optional<Shortcut> expected;
    } cases[] = {
        {8, {.command = true}, Shortcut::copy},
        {6, {.command = true}, Shortcut::undo},
        {6, {.command = true, .shift = true}, Shortcut::redo},
        {6, {.command = true, .option = true}, std::nullopt},
        {6, {.control = true}, std::nullopt},
        {6, {}, std::nullopt},
        {123, {.command = true}, Shortcut::left},
        {126, {.command = true}, Shortcut::up},
        {53, {.command = true}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RecordingEventMonitor::shortcut(c.code, c.modifiers), c.expected);
    }
}

TEST_F(RecordingEventMonitorTests, HeldModifiersAndRepeatsDecideTheBadge) {
    const auto monitor = make(false, true);
    chord(*monitor, {leftCtrl, leftShift}, keyZ);
    EXPECT_EQ(overlay->retainedEventCount(), 1);
    overlay->clear(false);
    chord(*monitor, {leftCtrl, leftAlt}, keyZ);
    chord(*monitor, {superKey}, keyZ);
    EXPECT_EQ(overlay->retainedEventCount(), 0);
    // A key held down repeats its press: only the first counts.
    monitor->keyPressed(leftCtrl);
    monitor->keyPressed(keyC);
    overlay->clear(false);
    monitor->keyPressed(keyC);
    EXPECT_EQ(overlay->retainedEventCount(), 0);
}

TEST_F(RecordingEventMonitorTests, ClicksInsideTheAreaBecomeRingsUnlessOverOurWindows) {
    const auto monitor = make(true, false);
    pointer = {300, 830};
    monitor->buttonPressed();
    pointer = {100, 780};
    monitor->buttonPressed();
    pointer = {99, 800};
    monitor->buttonPressed();
    overOwnWindow = true;
    pointer = {300, 830};
    monitor->buttonPressed();
    const auto clicks = overlay->clicks();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], (RecordingOverlay::Click{0.5, 0.25, 10}));
    EXPECT_EQ(clicks[1], (RecordingOverlay::Click{0, 0, 10}));
    // Keys are not watched when shortcuts are off.
    overOwnWindow = false;
    chord(*monitor, {leftCtrl}, keyC);
    EXPECT_EQ(overlay->retainedEventCount(), 2);
    monitor->stop();
    EXPECT_EQ(overlay->retainedEventCount(), 0);
}

} // namespace
} // namespace vistrel
