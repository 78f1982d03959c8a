#include "App/Capture/CaptureFixture.h"
#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/PaletteFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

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

TEST_F(PaletteCaptureTests, TheOverlayFollowsThePalettesMode) {
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(view()->mode(), CaptureMode::display);
    bar()->modeButtons()[1]->click();
    EXPECT_EQ(view()->mode(), CaptureMode::window);
    configure(Mode::recordRegion);
    EXPECT_EQ(view()->mode(), CaptureMode::region);
    EXPECT_TRUE(view()->isClip());
    // Recording a display is the display mode, for a recording.
    configure(Mode::recordDisplay);
    EXPECT_EQ(view()->mode(), CaptureMode::display);
    EXPECT_TRUE(view()->isClip());
    configure(Mode::region);
    EXPECT_FALSE(view()->isClip());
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

// The palette selects a region on a display the size of the offscreen screen (800 by 800
// points), where its overlay's view lies.
class PaletteRegionTests : public ::testing::Test {
protected:
    PaletteRegionTests() {
        capture.addDisplay(1, Rect(0, 0, 800, 800), 1, testing::knownPicture(800, 800));
        capture.screen->pointer = {100, 100};
        capture.make();
        palette.controller->show(false);
        CapturePalette::Configuration configuration;
        configuration.mode = Mode::region;
        palette.controller->configure(configuration);
        capture.service->start({.allowsIntentSwitch = false, .palette = palette.controller.get()});
        capture.settle();
    }

    SelectionView* view() const {
        const auto& overlays = capture.service->overlays();
        return overlays.empty() ? nullptr : overlays.front()->contentView();
    }
    CapturePaletteBar* bar() const { return view()->findChild<CapturePaletteBar*>(); }
    // Mouse events in the overlay's widget space (y downward).
    void mouse(QEvent::Type type, QPointF at) {
        const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseMove;
        QMouseEvent event(type, at, view()->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }
    void drag(QPointF from, QPointF to) {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // A key press and release, while an overlay is up; it may be gone after the press.
    void key(Qt::Key key) {
        const QPointer<SelectionView> target = view();
        if (!target)
            return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        if (target)
            QApplication::sendEvent(target, &release);
    }

    testing::PaletteFixture palette;
    testing::CaptureFixture capture;
};

TEST_F(PaletteRegionTests, TheBarStandsOnlyOverTheActiveDisplay28PointsAboveItsBottom) {
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(bar()->isHidden());
    const QRect frame = bar()->geometry();
    EXPECT_EQ(frame.bottom() + 1, 800 - 28);
    EXPECT_NEAR(frame.center().x(), 400, 1);
    // A palette region opens centred, 640 by 400 points.
    EXPECT_EQ(view()->selection(), Rect(80, 200, 640, 400));
    // The loupe and cursor take the bar as the overlay's own control.
    EXPECT_EQ(view()->cursor({400, 28 + 10}), SelectionCursor::arrow());
    // Another display's overlay becoming the active one takes the bar with it.
    view()->deactivateDisplay();
    EXPECT_TRUE(bar()->isHidden());
    view()->activateDisplay();
    EXPECT_FALSE(bar()->isHidden());
}

TEST_F(PaletteRegionTests, ADrawnRegionStaysEditableUntilThePaletteConfirmsItOnce) {
    // Outside the region a drag draws a new one, and nothing is captured.
    drag({50, 50}, {250, 200});
    EXPECT_EQ(view()->selection(), Rect(50, 600, 200, 150));
    EXPECT_TRUE(palette.executed.empty());
    EXPECT_TRUE(capture.captures.empty());
    EXPECT_EQ(view()->cursor({150, 675}), SelectionCursor::arrow());

    // Cursors by position once the pointer moves.
    mouse(QEvent::MouseMove, {400, 400});
    EXPECT_EQ(view()->cursor({250, 600}), SelectionCursor::resize(2));
    EXPECT_EQ(view()->cursor({150, 606}), SelectionCursor::resize(1));
    EXPECT_EQ(view()->cursor({150, 675}), SelectionCursor::openHand());
    EXPECT_EQ(view()->cursor({600, 300}), SelectionCursor::arrow());

    // The bottom-right handle resizes it; a press inside moves it.
    drag({250, 200}, {350, 260});
    EXPECT_EQ(view()->selection(), Rect(50, 540, 300, 210));
    drag({100, 100}, {120, 110});
    EXPECT_EQ(view()->selection(), Rect(70, 530, 300, 210));
    // A right edge dragged past the display stops at it.
    drag({370, 150}, {2000, 150});
    EXPECT_EQ(view()->selection(), Rect(70, 530, 730, 210));
    EXPECT_TRUE(capture.captures.empty());

    key(Qt::Key_Return);
    capture.settle();
    ASSERT_EQ(palette.executed.size(), 1u);
    ASSERT_EQ(capture.captures.size(), 1u);
    EXPECT_EQ(capture.captures.front().frame, Rect(70, 530, 730, 210));
}

TEST_F(PaletteRegionTests, SpaceAndFLeaveThePaletteOverlayAsItIs) {
    key(Qt::Key_Space);
    key(Qt::Key_F);
    EXPECT_EQ(view()->mode(), CaptureMode::region);
    EXPECT_EQ(view()->selection(), Rect(80, 200, 640, 400));
    EXPECT_TRUE(palette.executed.empty());
    key(Qt::Key_Escape);
    capture.settle();
    EXPECT_TRUE(capture.captures.empty());
    EXPECT_FALSE(capture.service->isWorking());
}

} // namespace
} // namespace vistrel
