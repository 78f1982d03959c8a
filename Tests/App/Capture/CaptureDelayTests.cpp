#include "CaptureFixture.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

const Rect displayFrame(0, 0, 1440, 900);

CaptureService::SelectedSource region() {
    return {1, displayFrame, Rect(100, 100, 200, 100), std::nullopt};
}

class CaptureDelayTests : public ::testing::Test {
protected:
    CaptureDelayTests() {
        fixture.addDisplay(1, displayFrame, 2, knownPicture(2880, 1800));
        fixture.pinnedDisplays =
            std::vector{CaptureService::DisplaySnapshot{1, displayFrame, 2, ColorSpaceName::sRGB}};
    }

    CaptureFixture fixture;
};

TEST_F(CaptureDelayTests, FiveSecondsPublishFiveToOneThenNoneAndOnlyThenAcquire) {
    CaptureService& service = fixture.make();
    service.captureSelectedForProbe(region(), QImage(), 5);
    fixture.settle();
    EXPECT_EQ(fixture.countdown, (std::vector<std::optional<int>>{5}));
    EXPECT_EQ(fixture.contentCalls, 0);
    EXPECT_EQ(service.outstandingAcquisitions(), 0u) << "waiting takes no slot";
    fixture.advance(4s);
    EXPECT_EQ(fixture.countdown, (std::vector<std::optional<int>>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(fixture.screen->captures.empty());
    fixture.advance(1s);
    EXPECT_EQ(fixture.countdown, (std::vector<std::optional<int>>{5, 4, 3, 2, 1, std::nullopt}));
    ASSERT_EQ(fixture.captures.size(), 1u) << "fresh pixels after the full delay";
    EXPECT_EQ(fixture.screen->captures.size(), 1u);
    EXPECT_EQ(fixture.captures[0].asset->pixelSize(), (PixelSize{400, 200}));
}

TEST_F(CaptureDelayTests, EarlyWakesDoNotShortenTheDelay) {
    // Half-second ticks: nine of them stay short of five seconds, the tenth reaches it.
    double now = 100;
    fixture.delayNow = [&] { return now; };
    int ticks = 0;
    fixture.delaySleep = [&]() -> Task<void> {
        ++ticks;
        now += 0.5;
        co_return;
    };
    CaptureService& service = fixture.make();
    service.captureSelectedForProbe(region(), QImage(), 5);
    fixture.settle();
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(fixture.countdown, (std::vector<std::optional<int>>{5, 4, 3, 2, 1, std::nullopt}));
    EXPECT_EQ(fixture.captures.size(), 1u);
}

TEST_F(CaptureDelayTests, ClockJumpsInterruptWithoutCancelOrAcquisition) {
    for (const double jump : {60.0, -1.0, 0.0}) {
        SCOPED_TRACE(jump);
        CaptureFixture local;
        local.addDisplay(1, displayFrame, 2, knownPicture(2880, 1800));
        local.pinnedDisplays = fixture.pinnedDisplays;
        double now = 10;
        local.delayNow = [&] { return now; };
        local.delaySleep = [&]() -> Task<void> {
            now += jump;
            co_return;
        };
        CaptureService& service = local.make();
        service.captureSelectedForProbe(region(), QImage(), 5);
        local.settle();
        EXPECT_EQ(local.interruptions, 1);
        EXPECT_EQ(local.cancels, 0);
        EXPECT_TRUE(local.errors.empty());
        EXPECT_TRUE(local.screen->captures.empty());
        EXPECT_EQ(local.contentCalls, 0);
        EXPECT_FALSE(service.isWorking());
        EXPECT_EQ(local.countdown, (std::vector<std::optional<int>>{5, std::nullopt}));
    }
}

TEST_F(CaptureDelayTests, ScaleChangeDuringTheDelayCancelsWithNotice) {
    CaptureService& service = fixture.make();
    service.captureSelectedForProbe(region(), QImage(), 5);
    fixture.advance(2s);
    fixture.pinnedDisplays->front().scale = 1;
    fixture.advance(1s);
    EXPECT_EQ(fixture.cancels, 1);
    EXPECT_EQ(fixture.interruptions, 0);
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_TRUE(fixture.screen->captures.empty());
    EXPECT_EQ(fixture.countdown.back(), std::nullopt);
}

TEST_F(CaptureDelayTests, CancelFromTheCountdownCallbackStopsBeforeTheNextSleep) {
    CaptureService& service = fixture.make();
    service.onCountdownChanged = [&](std::optional<int> seconds) {
        fixture.countdown.push_back(seconds);
        if (seconds == 4)
            service.cancel(CaptureService::Notify::yes);
    };
    service.captureSelectedForProbe(region(), QImage(), 5);
    fixture.advance(1s);
    EXPECT_EQ(fixture.clock.sleeperCount(), 0u);
    fixture.advance(10s);
    EXPECT_EQ(fixture.countdown, (std::vector<std::optional<int>>{5, 4, std::nullopt}));
    EXPECT_EQ(fixture.cancels, 1);
    EXPECT_TRUE(fixture.captures.empty());
}

TEST_F(CaptureDelayTests, ImpossibleDelayOfTheProbeEntryIsRefused) {
    CaptureService& service = fixture.make();
    service.captureSelectedForProbe(region(), QImage(), 3);
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(ImageFailure::invalidSize));
    EXPECT_FALSE(service.isWorking());
    EXPECT_TRUE(fixture.countdown.empty());
}

} // namespace
} // namespace vistrel
