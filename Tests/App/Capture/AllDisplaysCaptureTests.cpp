#include "CaptureFixture.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Snapshot = CaptureService::DisplaySnapshot;

// Two displays of mixed scales, the second left of and below the primary.
class AllDisplaysCaptureTests : public ::testing::Test {
protected:
    AllDisplaysCaptureTests() {
        fixture.recordBatches = true;
        fixture.pinnedDisplays = displays;
    }
    ~AllDisplaysCaptureTests() override {
        for (const auto& hang : hangs)
            hang.resume(knownPicture(1, 1));
    }

    // Display 1 answers at once; display 2 waits for the test when `hangSecond` is set.
    CaptureService::FullDisplayProvider provider(bool hangSecond) {
        return [this, hangSecond](std::vector<Snapshot> pinned)
                   -> Task<std::vector<CaptureService::DisplayAcquisition>> {
            ++providerCalls;
            std::vector<CaptureService::DisplayAcquisition> acquisitions;
            for (const Snapshot& snapshot : pinned) {
                const PixelSize size = *snapshot.pixelSize();
                const bool hang = hangSecond && snapshot.id == 2;
                acquisitions.push_back({snapshot.id, [this, size, hang]() -> Task<QImage> {
                                            if (hang) {
                                                const ParkedContinuation<QImage> call;
                                                hangs.push_back(call);
                                                co_return co_await call;
                                            }
                                            co_return knownPicture(int(size.width),
                                                                   int(size.height));
                                        }});
            }
            co_return acquisitions;
        };
    }

    const std::vector<Snapshot> displays{
        {1, Rect(0, 0, 1440, 900), 2, ColorSpaceName::sRGB},
        {2, Rect(-1920, -300, 1920, 1080), 1, ColorSpaceName::sRGB}};
    CaptureFixture fixture;
    std::vector<ParkedContinuation<QImage>> hangs;
    int providerCalls = 0;
};

TEST_F(AllDisplaysCaptureTests, EveryDisplayInPinnedOrderWithThePointersDisplayPreferred) {
    fixture.fullDisplayProvider = provider(false);
    fixture.screen->pointer = Point{-100, 0};
    CaptureService& service = fixture.make();
    service.captureAllDisplays(0);
    fixture.settle();
    ASSERT_EQ(fixture.batches.size(), 1u);
    const auto& captures = fixture.batches[0].captures;
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_TRUE(fixture.batches[0].failures.empty());
    EXPECT_EQ(captures[0].displayID, 1u);
    EXPECT_EQ(captures[0].frame, displays[0].frame);
    EXPECT_EQ(captures[0].asset->pixelSize(), (PixelSize{2880, 1800}));
    EXPECT_FALSE(captures[0].isPreferred);
    EXPECT_EQ(captures[1].frame, displays[1].frame);
    EXPECT_EQ(captures[1].asset->pixelSize(), (PixelSize{1920, 1080}));
    EXPECT_TRUE(captures[1].isPreferred);
    EXPECT_EQ(captures[0].title, captures[1].title);
    EXPECT_FALSE(service.isWorking());
}

TEST_F(AllDisplaysCaptureTests, TenSecondDelayResolvesNoSourceBeforeItsEnd) {
    fixture.fullDisplayProvider = provider(false);
    CaptureService& service = fixture.make();
    service.captureAllDisplays(10);
    fixture.advance(9s);
    EXPECT_EQ(providerCalls, 0);
    EXPECT_TRUE(fixture.batches.empty());
    fixture.advance(1s);
    EXPECT_EQ(providerCalls, 1);
    EXPECT_EQ(fixture.batches.size(), 1u);
}

TEST_F(AllDisplaysCaptureTests, HungSecondDisplayGivesOnePartialBatchAtTwelveSeconds) {
    fixture.fullDisplayProvider = provider(true);
    CaptureService& service = fixture.make();
    service.captureAllDisplays(0);
    fixture.settle();
    ASSERT_EQ(hangs.size(), 1u);
    fixture.advance(11s);
    EXPECT_TRUE(fixture.batches.empty());
    fixture.advance(1s);
    ASSERT_EQ(fixture.batches.size(), 1u);
    const auto& batch = fixture.batches[0];
    ASSERT_EQ(batch.captures.size(), 1u);
    EXPECT_EQ(batch.captures[0].displayID, 1u);
    ASSERT_EQ(batch.failures.size(), 1u);
    EXPECT_EQ(batch.failures[0].displayID, 2u);
    EXPECT_EQ(batch.failures[0].error, CaptureError(AcquisitionTimeout{}));
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_FALSE(service.isWorking()) << "idle at once, the hung frame still out";

    // A new batch completes; the old frame arriving late changes nothing.
    fixture.fullDisplayProvider = provider(false);
    service.captureAllDisplays(0);
    hangs.front().resume(knownPicture(1920, 1080));
    fixture.settle();
    EXPECT_EQ(fixture.batches.size(), 2u);
    EXPECT_TRUE(fixture.errors.empty());
}

TEST_F(AllDisplaysCaptureTests, WithoutTheBatchCallbackCapturesThenTheFirstFailure) {
    fixture.recordBatches = false;
    fixture.fullDisplayProvider =
        [](std::vector<Snapshot> pinned) -> Task<std::vector<CaptureService::DisplayAcquisition>> {
        std::vector<CaptureService::DisplayAcquisition> acquisitions;
        for (const Snapshot& snapshot : pinned)
            acquisitions.push_back({snapshot.id, [size = *snapshot.pixelSize()]() -> Task<QImage> {
                                        // One pixel short: that display fails alone.
                                        co_return knownPicture(int(size.width) -
                                                                   (size.width == 1920),
                                                               int(size.height));
                                    }});
        co_return acquisitions;
    };
    fixture.pinnedDisplays->push_back({3, Rect(1440, 0, 800, 600), 1, ColorSpaceName::sRGB});
    CaptureService& service = fixture.make();
    service.captureAllDisplays(0);
    fixture.settle();
    ASSERT_EQ(fixture.captures.size(), 2u);
    EXPECT_EQ(fixture.captures[1].frame, Rect(1440, 0, 800, 600));
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(ImageFailure::invalidSize));
}

TEST_F(AllDisplaysCaptureTests, EveryDisplayFailingIsStillOneBatch) {
    fixture.screen->content.displays.clear(); // no display can be captured any more
    CaptureService& service = fixture.make();
    service.captureAllDisplays(0);
    fixture.settle();
    ASSERT_EQ(fixture.batches.size(), 1u);
    EXPECT_TRUE(fixture.batches[0].captures.empty());
    ASSERT_EQ(fixture.batches[0].failures.size(), 2u);
    EXPECT_EQ(fixture.batches[0].failures[0].error, CaptureError(DisplayCaptureError::unavailable));
}

TEST_F(AllDisplaysCaptureTests, SourceFailingBeforeAnyCaptureIsAnErrorAlone) {
    fixture.screen->contentError = PlatformError(ScreenCapture::errorDomain, 2, "gone");
    CaptureService& service = fixture.make();
    service.captureAllDisplays(0);
    fixture.settle();
    EXPECT_TRUE(fixture.batches.empty());
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0].as<PlatformError>()->code(), 2);
}

TEST_F(AllDisplaysCaptureTests, ScreenChangeDuringTheBatchCancelsAndPublishesNothing) {
    fixture.fullDisplayProvider = provider(true);
    CaptureService& service = fixture.make();
    service.captureAllDisplays(0);
    fixture.settle();
    emit fixture.events.screenParametersChanged();
    hangs.front().resume(knownPicture(1920, 1080));
    fixture.settle();
    EXPECT_EQ(fixture.cancels, 1);
    EXPECT_TRUE(fixture.batches.empty());
    EXPECT_TRUE(fixture.errors.empty());
}

TEST_F(AllDisplaysCaptureTests, ImpossibleDelayIsRefused) {
    CaptureService& service = fixture.make();
    service.captureAllDisplays(7);
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(ImageFailure::invalidSize));
    EXPECT_FALSE(service.isWorking());
}

} // namespace
} // namespace vistrel
