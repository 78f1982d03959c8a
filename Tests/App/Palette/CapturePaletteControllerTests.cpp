#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/PaletteFixture.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::PaletteFixture;
using Calls = std::vector<std::string>;
using Mode = CapturePalette::Mode;

TEST(CapturePaletteControllerTests, ExecuteSavesOnceThenHandsTheConfigurationOver) {
    PaletteFixture palette;
    ASSERT_TRUE(palette.controller->show(true));
    CapturePalette::Configuration recording;
    recording.mode = Mode::recordDisplay;
    recording.microphone = true;
    ASSERT_TRUE(palette.controller->configure(recording));
    palette.calls.clear();
    palette.saves.clear();

    EXPECT_TRUE(palette.controller->execute());
    EXPECT_EQ(palette.calls, (Calls{"save", "execute"}));
    EXPECT_FALSE(palette.saves.front().contains("microphone"));
    EXPECT_EQ(palette.executed.front(), recording);
    EXPECT_FALSE(palette.controller->execute());
    EXPECT_EQ(palette.calls.size(), 2u);
    EXPECT_TRUE(palette.controller->show(false));
    EXPECT_EQ(palette.calls.size(), 2u);
}

TEST(CapturePaletteControllerTests, RestoresTheRememberedConfigurationAndLeavesBadBytes) {
    const QByteArray wide(R"({"mode":"window","delay":5,"showsPointer":false})");
    EXPECT_EQ(PaletteFixture(wide).configuration().mode, Mode::window);
    const QByteArray damaged(R"({"mode":"region","delay":3,"showsPointer":true})");
    PaletteFixture palette(damaged);
    EXPECT_EQ(palette.configuration(), CapturePalette::Configuration());
    EXPECT_EQ(palette.stored, damaged);
    EXPECT_TRUE(palette.saves.empty());
}

TEST(CapturePaletteControllerTests, BusyOrWithheldExecutionDoesNothing) {
    PaletteFixture palette;
    bool busy = true;
    palette.controller->isApplicationBusy = [&] { return busy; };
    EXPECT_FALSE(palette.controller->show(true));
    EXPECT_EQ(palette.controller->model().phase(), CapturePalette::Phase::closed);
    busy = false;
    ASSERT_TRUE(palette.controller->show(true));
    EXPECT_FALSE(palette.controller->show(true));
    palette.controller->allowsExecution = [] { return false; };
    EXPECT_FALSE(palette.controller->execute());
    palette.controller->allowsExecution = [] { return true; };
    busy = true;
    EXPECT_FALSE(palette.controller->execute());
    EXPECT_EQ(palette.calls, (Calls{"present"}));
}

TEST(CapturePaletteControllerTests, InvalidChoicesAreKeptButNotStoredAndRefusedOnce) {
    PaletteFixture palette;
    EXPECT_FALSE(palette.controller->configure({}));
    palette.controller->show(false);
    CapturePalette::Configuration microphoneStill;
    microphoneStill.microphone = true;
    int changes = 0;
    palette.controller->onConfigurationChanged = [&] { ++changes; };
    EXPECT_TRUE(palette.controller->configure(microphoneStill));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(palette.saves.empty());
    EXPECT_FALSE(palette.controller->execute());
    EXPECT_EQ(palette.calls, (Calls{"error"}));
    EXPECT_EQ(
        palette.errors.front(),
        CapturePalette::Failure(CapturePalette::ValidationError::microphoneRequiresRecording));
    EXPECT_EQ(palette.controller->model().phase(), CapturePalette::Phase::ready);
}

TEST(CapturePaletteControllerTests, WithoutAMicrophoneARecordingWithItIsRefused) {
    PaletteFixture palette(std::nullopt, false);
    palette.controller->show(false);
    CapturePalette::Configuration recording;
    recording.mode = Mode::recordRegion;
    recording.microphone = true;
    palette.controller->configure(recording);
    EXPECT_FALSE(palette.controller->execute());
    EXPECT_EQ(palette.errors.front(),
              CapturePalette::Failure(CapturePalette::ValidationError::microphoneUnsupported));
}

TEST(CapturePaletteControllerTests, SystemEventsCloseOnlyAnOpenPalette) {
    const std::vector<void (SessionEvents::*)()> interruptions = {
        &SessionEvents::willSleep, &SessionEvents::screensDidSleep,
        &SessionEvents::sessionDidResignActive};
    for (const auto signal : interruptions) {
        PaletteFixture palette;
        (palette.events.*signal)();
        EXPECT_TRUE(palette.calls.empty());
        palette.controller->show(false);
        (palette.events.*signal)();
        EXPECT_EQ(palette.calls, (Calls{"interrupted"}));
        EXPECT_EQ(palette.controller->model().phase(), CapturePalette::Phase::closed);
        EXPECT_FALSE(palette.controller->dismissPending());
    }
}

TEST(CapturePaletteControllerTests, DismissingCallsNothingAndClosesEveryBarsOptions) {
    PaletteFixture palette;
    palette.controller->show(false);
    CapturePaletteBar* bar = palette.controller->makeBar({});
    int chromeChanges = 0;
    bar->chromeChanged = [&] { ++chromeChanges; };
    bar->openOptions();
    ASSERT_NE(bar->popover(), nullptr);
    EXPECT_TRUE(palette.controller->dismissPending());
    EXPECT_EQ(bar->popover(), nullptr);
    EXPECT_EQ(chromeChanges, 3);
    EXPECT_TRUE(palette.calls.empty());
    delete bar;
    palette.controller->show(false);
    EXPECT_TRUE(palette.controller->configure({}));
}

} // namespace
} // namespace vistrel
