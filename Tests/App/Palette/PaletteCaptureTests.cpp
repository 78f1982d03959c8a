#include "App/Capture/CaptureFixture.h"
#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/PaletteFixture.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Mode = CapturePalette::Mode;

// A selection started by the capture palette, as the shell starts it.
class PaletteCaptureTests : public ::testing::Test {
protected:
    PaletteCaptureTests() {
        capture.addDisplay(1, Rect(0, 0, 1440, 900), 2, testing::knownPicture(2880, 1800));
        capture.make();
        palette.controller->show(false);
        configure(Mode::allDisplays);
        capture.service->start({.allowsIntentSwitch = false, .palette = palette.controller.get()});
        capture.settle();
    }

    void configure(Mode mode) {
        CapturePalette::Configuration configuration;
        configuration.mode = mode;
        palette.controller->configure(configuration);
    }

    SelectionView* view() const { return capture.service->overlays().front()->contentView(); }
    CapturePaletteBar* bar() const { return view()->findChild<CapturePaletteBar*>(); }

    testing::PaletteFixture palette;
    testing::CaptureFixture capture;
};

TEST_F(PaletteCaptureTests, EveryOverlayHostsTheBarAndFollowsItsMode) {
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(view()->mode(), CaptureMode::display);
    bar()->modeButtons()[1]->click();
    EXPECT_EQ(view()->mode(), CaptureMode::window);
    configure(Mode::recordRegion);
    EXPECT_EQ(view()->mode(), CaptureMode::region);
}

TEST_F(PaletteCaptureTests, ThePrimaryButtonConfirmsThroughThePalette) {
    bar()->primaryButton()->click();
    capture.settle();
    ASSERT_EQ(palette.executed.size(), 1u);
    EXPECT_EQ(palette.executed.front().mode, Mode::allDisplays);
    EXPECT_TRUE(capture.service->overlays().empty());
    EXPECT_TRUE(palette.errors.empty());
}

TEST_F(PaletteCaptureTests, ARefusedConfirmationLeavesTheOverlaysUp) {
    palette.controller->isApplicationBusy = [] { return true; };
    bar()->primaryButton()->click();
    capture.settle();
    EXPECT_TRUE(palette.executed.empty());
    EXPECT_FALSE(capture.service->overlays().empty());
    EXPECT_TRUE(capture.service->isWorking());
    EXPECT_TRUE(capture.captures.empty());
}

} // namespace
} // namespace vistrel
