#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "App/Sound/FeedbackRecording.h"
#include "CaptureFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

const Rect leftFrame(0, 0, 800, 600);
const Rect rightFrame(800, 0, 800, 600);

bool anyWindowVisible() {
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(),
                       [](QWidget* widget) { return widget->isVisible(); });
}

ShareableWindow window(std::uint32_t id, const Rect& frame, std::int32_t owner, int layer = 0) {
    ShareableWindow result;
    result.windowID = id;
    result.frame = frame;
    result.title = QStringLiteral("Window %1").arg(id);
    result.owningApplication = ShareableApplication{owner};
    result.isOnScreen = true;
    result.windowLayer = layer;
    return result;
}

// Two displays side by side; the pointer is on the right one.
class OverlayPresentationTests : public ::testing::Test {
protected:
    OverlayPresentationTests() {
        fixture.addDisplay(1, leftFrame, 1, leftPicture);
        fixture.addDisplay(2, rightFrame, 1, rightPicture);
        fixture.screen->pointer = Point{900, 100};
        fixture.screen->onGrab = [this](const ScreenDisplay&) {
            windowsVisibleAtGrab = windowsVisibleAtGrab || anyWindowVisible();
        };
    }

    SelectionView* view(std::size_t index) {
        return fixture.service->overlays().at(index)->contentView();
    }

    const QImage leftPicture = knownPicture(800, 600, 1);
    const QImage rightPicture = knownPicture(800, 600, 2);
    bool windowsVisibleAtGrab = false;
    CaptureFixture fixture;
};

TEST_F(OverlayPresentationTests, PointersDisplayIsUpAtOnceOverDisplaysGrabbedBeforeAnyOverlay) {
    CaptureService& service = fixture.make();
    service.start({});
    EXPECT_EQ(fixture.screen->grabs, 2) << "every display, before anything of ours is shown";
    EXPECT_FALSE(windowsVisibleAtGrab);
    ASSERT_EQ(service.overlays().size(), 1u);
    EXPECT_TRUE(service.overlays().front()->isVisible());
    EXPECT_EQ(view(0)->displayFrame(), rightFrame);
    EXPECT_TRUE(samePixels(view(0)->image(), rightPicture))
        << "the overlay shows its display's frozen image as it appears";

    fixture.screen->displayImages.clear(); // what the screen shows now no longer counts
    fixture.settle();
    ASSERT_EQ(service.overlays().size(), 2u);
    EXPECT_EQ(view(0)->displayFrame(), leftFrame) << "screen-list order";
    EXPECT_EQ(view(1)->displayFrame(), rightFrame);
    EXPECT_TRUE(samePixels(view(1)->image(), rightPicture)) << "the active display at once";

    // The other display's image comes when its overlay asks, once however often it asks.
    view(0)->callbacks().requestImage();
    view(0)->callbacks().requestImage();
    fixture.settle();
    EXPECT_TRUE(samePixels(view(0)->image(), leftPicture)) << "frozen before the overlays";
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_TRUE(service.isWorking());
}

TEST_F(OverlayPresentationTests, EnteringTheCaptureClicksOnceForEveryDisplay) {
    FeedbackRecording feedback;
    CaptureService& service = fixture.make();
    service.start({});
    fixture.settle();
    view(0)->callbacks().requestImage();
    fixture.settle();
    ASSERT_FALSE(view(0)->image().isNull());
    const std::vector<FeedbackPlaybackRequest> played = feedback.played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].cue, FeedbackCue::click);
    EXPECT_EQ(played[0].volume, 0.18f);
}

TEST_F(OverlayPresentationTests, ConfirmedRegionGivesExactlyItsPixelsAndCanBeTakenAgain) {
    CaptureService& service = fixture.make();
    service.start({});
    fixture.settle();
    view(1)->callbacks().finish(Rect(810, 100, 50, 40), std::nullopt);
    EXPECT_TRUE(service.overlays().empty());
    fixture.settle();
    ASSERT_EQ(fixture.captures.size(), 1u);
    EXPECT_TRUE(
        samePixels(*fixture.captures[0].asset->image(), rightPicture.copy(10, 460, 50, 40)));
    EXPECT_EQ(fixture.captures[0].frame, Rect(810, 100, 50, 40));
    EXPECT_FALSE(service.isWorking());
    ASSERT_TRUE(service.lastConfirmedRegion());
    EXPECT_EQ(service.lastConfirmedRegion()->pixels, (PixelRect{10, 460, 50, 40}));

    fixture.screen->displayImages[2] = knownPicture(800, 600, 9);
    service.capturePreviousRegion(0);
    fixture.settle();
    ASSERT_EQ(fixture.captures.size(), 2u);
    EXPECT_TRUE(samePixels(*fixture.captures[1].asset->image(),
                           fixture.screen->displayImages[2].copy(10, 460, 50, 40)))
        << "fresh pixels of the same region";
    EXPECT_TRUE(fixture.errors.empty());
}

TEST_F(OverlayPresentationTests, OnlyOtherProgramsOrdinaryWindowsAreOfferedFrontToBack) {
    fixture.screen->content.windows = {
        window(10, Rect(100, 100, 300, 200), 4242), window(11, Rect(120, 120, 300, 200), 4243),
        window(12, Rect(100, 100, 300, 200), getpid()),
        window(13, Rect(100, 100, 300, 200), 4242, 20), window(14, Rect(100, 100, 30, 200), 4242)};
    fixture.screen->order = {{11, 0}, {12, 1}, {10, 2}};
    fixture.screen->windowImages[11] = knownPicture(300, 200, 5);
    CaptureService& service = fixture.make();
    service.start({.mode = CaptureService::Mode::window});
    fixture.settle();
    // The window order is read off the main thread.
    runUntil([&] { return service.outstandingAcquisitions() == 0; });
    ASSERT_EQ(service.overlays().size(), 2u);

    // The view reads window frames from the top left of the primary display, y downward.
    const SelectionWindow front{11, Rect(120, 600 - 320, 300, 200), "Window 11"};
    std::optional<SelectionWindow> picked = front;
    view(1)->callbacks().finish(front.frame, picked);
    fixture.settle();
    ASSERT_EQ(fixture.captures.size(), 1u);
    EXPECT_TRUE(samePixels(*fixture.captures[0].asset->image(), fixture.screen->windowImages[11]));
    EXPECT_EQ(fixture.captures[0].title, "Window 11");
    EXPECT_EQ(fixture.captures[0].frame, Rect(120, 120, 300, 200));
}

TEST_F(OverlayPresentationTests, PresetLargerThanTheDisplayFailsWithThePresetError) {
    CaptureService& service = fixture.make();
    service.start(
        {.regionPreset = CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, 900, 100}});
    fixture.settle();
    ASSERT_EQ(fixture.errors.size(), 1u);
    const PlatformError* error = fixture.errors[0].as<PlatformError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Vistrel.Preset");
    EXPECT_EQ(error->code(), 1);
    EXPECT_FALSE(service.isWorking());
    EXPECT_TRUE(service.overlays().empty());
}

TEST_F(OverlayPresentationTests, DisplaysMissingFromTheContentLoseTheirOverlays) {
    fixture.screen->content.displays.erase(fixture.screen->content.displays.begin());
    CaptureService& service = fixture.make();
    service.start({});
    fixture.settle();
    ASSERT_EQ(service.overlays().size(), 1u);
    EXPECT_EQ(view(0)->displayFrame(), rightFrame);

    service.cancel(CaptureService::Notify::no);
    fixture.settle();
    fixture.screen->content.displays.pop_back(); // now the pointer's display is missing too
    service.start({});
    fixture.settle();
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(ImageFailure::unreadable));
    EXPECT_FALSE(service.isWorking());
}

TEST_F(OverlayPresentationTests, CancelWhileTheContentIsReadCapturesNothing) {
    const ParkedContinuation<> gate;
    fixture.screen->contentGate = gate;
    CaptureService& service = fixture.make();
    service.start({});
    fixture.settle();
    view(0)->callbacks().cancel();
    gate.resume();
    fixture.settle();
    EXPECT_EQ(fixture.cancels, 1);
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_TRUE(fixture.captures.empty());
    EXPECT_TRUE(service.overlays().empty());
}

TEST_F(OverlayPresentationTests, SwitchingDisplaysWrapsAround) {
    CaptureService& service = fixture.make();
    service.start({});
    fixture.settle();
    SelectionPanel* left = service.overlays()[0];
    SelectionPanel* right = service.overlays()[1];
    view(1)->callbacks().switchDisplay(+1);
    EXPECT_TRUE(left->isKeyWindow());
    view(0)->callbacks().switchDisplay(-1);
    EXPECT_TRUE(right->isKeyWindow());
}

} // namespace
} // namespace vistrel
