#include "App/Capture/Overlay/SelectionPanel.h"
#include "App/Capture/Overlay/SelectionView.h"
#include "CaptureFixture.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Snapshot = CaptureService::DisplaySnapshot;

const Rect leftFrame(0, 0, 800, 600);
const Rect rightFrame(800, 0, 800, 600);

// Recording targets: two displays side by side, the pointer on the right one.
class RecordingTargetTests : public ::testing::Test {
protected:
    RecordingTargetTests() {
        fixture.addDisplay(1, leftFrame, 1, knownPicture(800, 600, 1));
        fixture.addDisplay(2, rightFrame, 1, knownPicture(800, 600, 2));
        fixture.screen->screenDisplays[0].nativeGeometry = QRect(0, 0, 800, 600);
        fixture.screen->screenDisplays[1].nativeGeometry = QRect(800, 0, 800, 600);
        fixture.screen->pointer = Point{900, 100};
    }

    CaptureService& make(bool handlesTargets = true) {
        CaptureService& service = fixture.make();
        if (handlesTargets)
            service.onClipTarget = [this](const ClipCaptureTarget& target) {
                targets.push_back(target);
            };
        return service;
    }

    SelectionView* view(std::size_t index) {
        return fixture.service->overlays().at(index)->contentView();
    }

    std::vector<ClipCaptureTarget> targets;
    CaptureFixture fixture;
};

TEST_F(RecordingTargetTests, ConfirmedRegionBecomesTheTargetOfItsDisplayWithTheDelay) {
    CaptureService& service = make();
    service.start({.forClip = true, .delaySeconds = 5});
    fixture.settle();
    ASSERT_EQ(service.overlays().size(), 2u);
    EXPECT_TRUE(view(1)->clipsAllowed());
    view(1)->callbacks().finish(Rect(810, 100, 51, 40), std::nullopt);
    fixture.settle();

    ASSERT_EQ(targets.size(), 1u) << "the recorder counts the delay down, not the service";
    const ClipCaptureTarget& target = targets[0];
    EXPECT_EQ(target.displayID, 2u);
    EXPECT_EQ(target.screenFrame, rightFrame);
    EXPECT_EQ(target.sourceRect, Rect(10, 460, 51, 40)) << "from the display's top left";
    EXPECT_EQ(target.pixelSize, (PixelSize{50, 40})) << "even sides";
    EXPECT_EQ(target.center, (Point{835.5, 120}));
    EXPECT_EQ(target.delaySeconds, 5);
    EXPECT_FALSE(target.windowID);
    EXPECT_FALSE(target.windowOwnerPID);
    EXPECT_EQ(target.displaySnapshot,
              (ClipRecordingDisplaySnapshot{2, rightFrame, 1, PixelSize{800, 600}, rightFrame,
                                            PixelSize{800, 600}}));
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_TRUE(fixture.captures.empty());
    EXPECT_FALSE(service.isWorking());
}

TEST_F(RecordingTargetTests, StillCaptureSwitchedToRecordingHandsOutATarget) {
    CaptureService& service = make();
    service.start({});
    fixture.settle();
    view(1)->callbacks().intentChanged(true);
    EXPECT_TRUE(view(0)->isClip()) << "every overlay follows the switch";
    view(1)->callbacks().finish(Rect(800, 0, 800, 600), std::nullopt);
    fixture.settle();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].sourceRect, Rect(0, 0, 800, 600));
    EXPECT_EQ(targets[0].delaySeconds, 0);
    EXPECT_TRUE(fixture.captures.empty());
}

TEST_F(RecordingTargetTests, NothingOffersARecordingThatNobodyReceives) {
    CaptureService& service = make(false);
    service.start({});
    fixture.settle();
    EXPECT_FALSE(view(1)->clipsAllowed());
    service.cancel(CaptureService::Notify::no);

    service.start({.forClip = true});
    fixture.settle();
    view(1)->callbacks().finish(Rect(810, 100, 50, 40), std::nullopt);
    fixture.settle();
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(ClipFailure::unreadable));
    EXPECT_FALSE(service.isWorking());
}

TEST_F(RecordingTargetTests, RecordingIsNotOfferedWhereTheSessionRulesItOut) {
    const struct {
        const char* name;
        CaptureService::Request request;
    } cases[] = {
        {"no intent switch", {.allowsIntentSwitch = false}},
        {"scrolling capture", {.forScroll = true}},
        {"region preset",
         {.regionPreset = CaptureRegionPreset{CaptureRegionPreset::Kind::ratio, 4, 3}}},
    };
    CaptureService& service = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.start(c.request);
        fixture.settle();
        ASSERT_FALSE(service.overlays().empty());
        EXPECT_FALSE(view(0)->clipsAllowed());
        service.cancel(CaptureService::Notify::no);
    }
}

TEST_F(RecordingTargetTests, WindowTargetIsTheWindowOfAnotherProgram) {
    ShareableWindow other;
    other.windowID = 10;
    other.frame = Rect(900, 100, 300, 200);
    other.title = QStringLiteral("Editor");
    other.owningApplication = ShareableApplication{4242};
    other.isOnScreen = true;
    ShareableWindow ownerless = other;
    ownerless.windowID = 11;
    ownerless.owningApplication.reset();
    fixture.screen->content.windows = {other, ownerless};
    CaptureService& service = make();

    const struct {
        const ShareableWindow& window;
        std::optional<CaptureError> error;
    } cases[] = {{other, std::nullopt}, {ownerless, CaptureError(ClipFailure::interrupted)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.windowID);
        targets.clear();
        fixture.errors.clear();
        service.start({.mode = CaptureService::Mode::window, .forClip = true});
        fixture.settle();
        runUntil([&] { return service.outstandingAcquisitions() == 0; });
        const std::optional<SelectionWindow> picked =
            SelectionWindow{c.window.windowID, Rect(900, 300, 300, 200), c.window.title};
        view(1)->callbacks().finish(picked->frame, picked);
        fixture.settle();
        if (c.error) {
            ASSERT_EQ(fixture.errors.size(), 1u);
            EXPECT_EQ(fixture.errors[0], *c.error);
            EXPECT_TRUE(targets.empty());
            continue;
        }
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].windowID, 10u);
        EXPECT_EQ(targets[0].windowOwnerPID, 4242);
        EXPECT_EQ(targets[0].sourceRect, Rect(0, 0, 300, 200)) << "the window's own content";
        EXPECT_EQ(targets[0].pixelSize, (PixelSize{300, 200}));
        EXPECT_EQ(targets[0].center, (Point{1050, 200})) << "global points, y upward";
        EXPECT_TRUE(fixture.errors.empty());
    }
}

// Scrolling areas: one display of 1000 by 1001 points at four pixels a point.
class ScrollTargetTests : public ::testing::Test {
protected:
    ScrollTargetTests() {
        fixture.addDisplay(1, frame, 4, picture);
        fixture.pinnedDisplays = std::vector{Snapshot{1, frame, 4, ColorSpaceName::sRGB}};
    }

    CaptureService& make() {
        CaptureService& service = fixture.make();
        service.onScrollTarget = [this](const ScrollCaptureRequest& request) {
            requests.push_back(request);
        };
        return service;
    }

    void confirm(const Rect& rect) {
        fixture.service->start({.forScroll = true});
        fixture.settle();
        fixture.service->overlays().at(0)->contentView()->callbacks().finish(rect, std::nullopt);
        fixture.settle();
    }

    const Rect frame{0, 0, 1000, 1001};
    const QImage picture{4000, 4004, QImage::Format_RGB32};
    std::vector<ScrollCaptureRequest> requests;
    CaptureFixture fixture;
};

TEST_F(ScrollTargetTests, AreaOfSixteenMillionPixelsIsHandedOutWithItsFrameSource) {
    CaptureService& service = make();
    confirm(Rect(0, 1, 1000, 1000));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_FALSE(service.isWorking());
    const ScrollCaptureRequest& request = requests[0];
    EXPECT_EQ(request.identity.sourceID, "display:1");
    EXPECT_EQ(request.identity.region, (PixelRect{0, 0, 4000, 4000}));
    EXPECT_EQ(request.identity.scale, 4);
    EXPECT_EQ(request.presentationFrame, Rect(0, 1, 1000, 1000));

    const QImage shot = runUntilComplete(request.acquire());
    EXPECT_FALSE(shot.isNull());
    ASSERT_FALSE(fixture.screen->captures.empty());
    const StreamConfiguration& configuration = fixture.screen->captures.back().configuration;
    EXPECT_EQ(configuration.width, 4000);
    EXPECT_EQ(configuration.height, 4000);
    EXPECT_EQ(configuration.sourceRect, Rect(0, 0, 1000, 1000)) << "from the display's top left";

    fixture.pinnedDisplays = std::vector{Snapshot{1, frame, 2, ColorSpaceName::sRGB}};
    try {
        runUntilComplete(request.acquire());
        ADD_FAILURE() << "frames of a changed display";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error, CaptureError(ScrollCaptureFailure::sourceChanged));
    }
}

TEST_F(ScrollTargetTests, AreaOfOneRowMoreIsRefused) {
    CaptureService& service = make();
    confirm(Rect(0, 0.75, 1000, 1000.25));
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(ScrollCaptureFailure::resourceLimit));
    EXPECT_FALSE(service.isWorking());
}

} // namespace
} // namespace vistrel
