#include "App/Capture/CaptureAuthorization.h"
#include "CaptureFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Snapshot = CaptureService::DisplaySnapshot;

const Rect displayFrame(0, 0, 1440, 900);

class FinishingSelectionTests : public ::testing::Test {
protected:
    FinishingSelectionTests() {
        fixture.addDisplay(1, displayFrame, 2, picture);
        fixture.pinnedDisplays = std::vector{Snapshot{1, displayFrame, 2, ColorSpaceName::sRGB}};
    }

    QImage capturedImage(std::size_t index = 0) {
        return *fixture.captures.at(index).asset->image();
    }

    const QImage picture = knownPicture(2880, 1800);
    CaptureFixture fixture;
};

TEST_F(FinishingSelectionTests, FractionalSelectionRoundsOutwardToWholePixels) {
    CaptureService& service = fixture.make();
    service.captureSelectedForProbe({1, displayFrame, Rect(100.25, 100.25, 50, 50), std::nullopt},
                                    picture, 0);
    fixture.settle();
    ASSERT_EQ(fixture.captures.size(), 1u);
    EXPECT_TRUE(samePixels(capturedImage(), picture.copy(200, 1499, 101, 101)));
    EXPECT_EQ(fixture.captures[0].frame, Rect(100, 100, 50.5, 50.5));
    EXPECT_TRUE(fixture.screen->captures.empty()) << "the frozen image serves without a delay";
    EXPECT_FALSE(service.isWorking());
}

TEST_F(FinishingSelectionTests, VerifiedRegionRefusesWhatDoesNotFitItsDisplay) {
    const struct {
        const char* name;
        CaptureService::SelectedSource source;
        QImage frozen;
        CaptureError error;
    } cases[] = {
        {"half a point outside",
         {1, displayFrame, Rect(1340, 100, 100.5, 50), std::nullopt},
         picture,
         ImageFailure::invalidSize},
        {"no size",
         {1, displayFrame, Rect(10, 10, 0, 50), std::nullopt},
         picture,
         ImageFailure::invalidSize},
        {"frozen image a pixel narrow",
         {1, displayFrame, Rect(10, 10, 50, 50), std::nullopt},
         picture.copy(0, 0, 2879, 1800),
         ImageFailure::invalidSize},
        {"another frame",
         {1, Rect(0, 0, 1440, 900.5), Rect(10, 10, 50, 50), std::nullopt},
         picture,
         DisplayCaptureError::unavailable},
        {"unknown display",
         {9, displayFrame, Rect(10, 10, 50, 50), std::nullopt},
         picture,
         DisplayCaptureError::unavailable},
    };
    CaptureService& service = fixture.make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.errors.clear();
        service.captureSelectedForProbe(c.source, c.frozen, 0);
        fixture.settle();
        ASSERT_EQ(fixture.errors.size(), 1u);
        EXPECT_EQ(fixture.errors[0], c.error);
        EXPECT_TRUE(fixture.captures.empty());
        EXPECT_FALSE(service.isWorking());
    }
}

TEST_F(FinishingSelectionTests, WindowByIdentityTakesTheAcquisitionsPixelsTitleAndFrame) {
    const QImage windowPixels = knownPicture(600, 400, 3);
    int acquired = 0;
    fixture.windowProvider =
        [&](CaptureService::WindowIdentity identity) -> Task<CaptureService::WindowAcquisition> {
        CaptureService::WindowAcquisition acquisition;
        acquisition.identity = identity;
        if (identity.windowID == 66)
            acquisition.identity.processID += 1; // the number now belongs to someone else
        acquisition.frame = Rect(10, 20, 300, 200);
        acquisition.title = "Editor";
        acquisition.pixelSize =
            identity.windowID == 77 ? PixelSize{32'768, 1'954} : PixelSize{600, 400};
        acquisition.acquire = [&]() -> Task<QImage> {
            ++acquired;
            co_return windowPixels;
        };
        co_return acquisition;
    };
    CaptureService& service = fixture.make();
    const auto pick = [&](std::uint32_t window) {
        service.captureSelectedForProbe(
            {1, displayFrame, Rect(10, 20, 300, 200), CaptureService::WindowIdentity{window, 4242}},
            QImage(), 0);
        fixture.settle();
    };
    pick(55);
    ASSERT_EQ(fixture.captures.size(), 1u);
    EXPECT_TRUE(samePixels(capturedImage(), windowPixels));
    EXPECT_EQ(fixture.captures[0].title, "Editor");
    EXPECT_EQ(fixture.captures[0].frame, Rect(10, 20, 300, 200));

    pick(66);
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(DisplayCaptureError::windowUnavailable));
    pick(77);
    ASSERT_EQ(fixture.errors.size(), 2u);
    EXPECT_EQ(fixture.errors[1], CaptureError(ImageFailure::invalidSize));
    EXPECT_EQ(acquired, 1) << "refused windows are never captured";
}

TEST_F(FinishingSelectionTests, WindowsOfOtherOwnersOrOurOwnAreUnavailable) {
    ShareableWindow window;
    window.windowID = 5;
    window.frame = Rect(0, 0, 100, 100);
    window.isOnScreen = true;
    window.owningApplication = ShareableApplication{getpid()};
    fixture.screen->content.windows = {window};
    CaptureService& service = fixture.make();
    for (const std::int32_t owner : {std::int32_t(getpid()), std::int32_t(4242)}) {
        service.captureSelectedForProbe(
            {1, displayFrame, Rect(0, 0, 100, 100), CaptureService::WindowIdentity{5, owner}},
            QImage(), 0);
        fixture.settle();
    }
    ASSERT_EQ(fixture.errors.size(), 2u);
    for (const CaptureError& error : fixture.errors)
        EXPECT_EQ(error, CaptureError(DisplayCaptureError::windowUnavailable));
    EXPECT_TRUE(fixture.screen->captures.empty());
}

TEST_F(FinishingSelectionTests, CancelDuringTheAcquisitionPublishesNothingEvenLate) {
    const ParkedContinuation<> gate;
    fixture.screen->captureGate = gate;
    CaptureService& service = fixture.make();
    service.captureSelectedForProbe({1, displayFrame, Rect(10, 10, 50, 50), std::nullopt}, QImage(),
                                    0);
    fixture.settle();
    ASSERT_EQ(fixture.screen->captures.size(), 1u);
    service.cancel(CaptureService::Notify::yes);
    gate.resume();
    fixture.settle();
    EXPECT_TRUE(fixture.captures.empty());
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_EQ(fixture.cancels, 1);
}

// A permission error wrapped `depth` times.
PlatformError refusal(int depth) {
    PlatformError error(ScreenCapture::errorDomain, ScreenCapture::userDeclined, "declined");
    for (int level = 0; level < depth; ++level)
        error = PlatformError("Wrapper", level, "wrapped",
                              std::make_shared<const PlatformError>(error));
    return error;
}

TEST(CaptureAuthorizationTests, RefusalIsFoundUpToSevenLevelsDown) {
    EXPECT_TRUE(CaptureAuthorization::isPermissionDenied(refusal(0)));
    EXPECT_TRUE(CaptureAuthorization::isPermissionDenied(refusal(7)));
    EXPECT_FALSE(CaptureAuthorization::isPermissionDenied(refusal(8)));
    EXPECT_FALSE(CaptureAuthorization::isPermissionDenied(
        PlatformError(ScreenCapture::errorDomain, 1, "other code")));
    EXPECT_FALSE(CaptureAuthorization::isPermissionDenied(
        PlatformError("Elsewhere", ScreenCapture::userDeclined, "other domain")));
    EXPECT_FALSE(CaptureAuthorization::isPermissionDenied(ImageFailure::unreadable));
}

TEST_F(FinishingSelectionTests, RefusedPermissionReachesOnErrorRecognisably) {
    fixture.screen->contentError = refusal(3);
    CaptureService& service = fixture.make();
    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.settle();
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_TRUE(CaptureAuthorization::isPermissionDenied(fixture.errors[0]));
}

class PreviousRegionTests : public FinishingSelectionTests {};

TEST_F(PreviousRegionTests, RemembersTheConfirmedRegionAtFractionalScale) {
    // 1366 by 768 pixels at ratio 1.5: frame times scale is a hair off whole numbers.
    const Rect frame(0, 0, 1366 / 1.5, 768 / 1.5);
    fixture.pinnedDisplays = std::vector{Snapshot{1, frame, 1.5, ColorSpaceName::sRGB}};
    fixture.screen->displayImages[1] = knownPicture(1366, 768);
    const auto size = fixture.pinnedDisplays->front().pixelSize();
    ASSERT_EQ(size, (PixelSize{1366, 768}));
    fixture.rememberRegion = true;
    fixture.storedRegion =
        CaptureRegionMemory::make(1, frame, *size, Rect(20, 30, 100, 60))->encoded();
    CaptureService& service = fixture.make();
    service.capturePreviousRegion(0);
    fixture.settle();
    ASSERT_EQ(fixture.captures.size(), 1u) << "fresh pixels of the remembered region";
    EXPECT_EQ(capturedImage().size(), QSize(150, 90));
    EXPECT_EQ(fixture.screen->captures.size(), 1u);
}

TEST_F(PreviousRegionTests, RescaledDisplayNoLongerMatches) {
    fixture.rememberRegion = true;
    fixture.storedRegion =
        CaptureRegionMemory::make(1, displayFrame, {2880, 1800}, Rect(20, 30, 100, 60))->encoded();
    fixture.pinnedDisplays->front().scale = 1;
    CaptureService& service = fixture.make();
    service.capturePreviousRegion(0);
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0].as<PlatformError>()->domain(), "Vistrel.Repeat");
    EXPECT_FALSE(service.isWorking());
    EXPECT_TRUE(fixture.screen->captures.empty());
}

} // namespace
} // namespace vistrel
