#include "App/Capture/Overlay/SelectionPanel.h"
#include "CaptureFixture.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Request = CaptureService::Request;

class CaptureSessionTests : public ::testing::Test {
protected:
    CaptureSessionTests() {
        fixture.addDisplay(1, Rect(0, 0, 1440, 900), 2, knownPicture(2880, 1800));
        fixture.make();
    }

    CaptureFixture fixture;
};

TEST_F(CaptureSessionTests, ImpossibleRequestsAreRefusedBeforeAnythingChanges) {
    const auto preset = [](std::int64_t w, std::int64_t h) {
        return CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, w, h};
    };
    WindowCaptureOptions trimOnWhite;
    trimOnWhite.trimTransparentEdges = true;
    trimOnWhite.background = WindowCaptureOptions::Background::white;
    const struct {
        const char* name;
        Request request;
        CaptureError error;
    } cases[] = {
        {"scroll in window mode",
         {.mode = CaptureService::Mode::window, .forScroll = true},
         ImageFailure::invalidSize},
        {"scroll with a delay", {.forScroll = true, .delaySeconds = 5}, ImageFailure::invalidSize},
        {"scroll for a clip", {.forClip = true, .forScroll = true}, ImageFailure::invalidSize},
        {"delay of 3", {.delaySeconds = 3}, ImageFailure::invalidSize},
        {"preset over the pixel limit",
         {.regionPreset = preset(32'768, 1'954)},
         ImageFailure::invalidSize},
        {"preset of width 0", {.regionPreset = preset(0, 10)}, ImageFailure::invalidSize},
        {"preset of width 32,769", {.regionPreset = preset(32'769, 1)}, ImageFailure::invalidSize},
        {"trimming over white", {.windowOptions = trimOnWhite}, DocumentFailure::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.errors.clear();
        const QUuid before = fixture.service->generation();
        fixture.service->start(c.request);
        ASSERT_EQ(fixture.errors.size(), 1u);
        EXPECT_EQ(fixture.errors[0], c.error);
        EXPECT_FALSE(fixture.service->isWorking());
        EXPECT_EQ(fixture.service->generation(), before);
        EXPECT_TRUE(fixture.service->overlays().empty());
        EXPECT_EQ(fixture.screen->grabs, 0);
    }
}

TEST_F(CaptureSessionTests, PresetAtThePixelLimitStarts) {
    fixture.service->start({.regionPreset = CaptureRegionPreset{
                                CaptureRegionPreset::Kind::fixedPixels, 32'768, 1'953}});
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_TRUE(fixture.service->isWorking());
}

TEST_F(CaptureSessionTests, PreviousPresetGoesToPreviousRegionWhateverTheWindowOptions) {
    WindowCaptureOptions trimOnWhite;
    trimOnWhite.trimTransparentEdges = true;
    trimOnWhite.background = WindowCaptureOptions::Background::white;
    fixture.service->start(
        {.regionPreset = CaptureRegionPreset{CaptureRegionPreset::Kind::previous, 0, 0},
         .windowOptions = trimOnWhite});
    ASSERT_EQ(fixture.errors.size(), 1u);
    const PlatformError* error = fixture.errors[0].as<PlatformError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "Vistrel.Repeat");
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(fixture.storeLoads, 0) << "remembering is off: the store is not read";
}

TEST_F(CaptureSessionTests, StartWhileWorkingChangesNothing) {
    fixture.service->start({});
    ASSERT_TRUE(fixture.service->isWorking());
    const QUuid token = fixture.service->generation();
    const auto overlays = fixture.service->overlays();
    fixture.service->start({.mode = CaptureService::Mode::window});
    fixture.service->captureAllDisplays(0);
    fixture.service->capturePreviousRegion(0);
    EXPECT_EQ(fixture.service->generation(), token);
    EXPECT_EQ(fixture.service->overlays(), overlays);
    EXPECT_TRUE(fixture.errors.empty());
    EXPECT_EQ(fixture.cancels, 0);
}

TEST_F(CaptureSessionTests, CancelReportsOnceAfterTheOverlaysAreGone) {
    fixture.service->cancel(CaptureService::Notify::yes);
    EXPECT_EQ(fixture.cancels, 0) << "idle: nothing to cancel";

    fixture.service->start({});
    ASSERT_FALSE(fixture.service->overlays().empty());
    SelectionPanel* panel = fixture.service->overlays().front();
    EXPECT_TRUE(panel->isVisible());
    fixture.service->onCancel = [&] {
        ++fixture.cancels;
        EXPECT_FALSE(fixture.service->isWorking());
        EXPECT_TRUE(fixture.service->overlays().empty());
        EXPECT_FALSE(panel->isVisible());
    };
    fixture.service->cancel(CaptureService::Notify::yes);
    fixture.service->cancel(CaptureService::Notify::yes);
    EXPECT_EQ(fixture.cancels, 1);
    EXPECT_TRUE(fixture.errors.empty());
}

TEST_F(CaptureSessionTests, SleepInterruptsASessionOnceAndIdleSleepDoesNothing) {
    emit fixture.events.willSleep();
    EXPECT_EQ(fixture.interruptions, 0);

    const auto interruptions = {&SessionEvents::willSleep, &SessionEvents::screensDidSleep,
                                &SessionEvents::sessionDidResignActive};
    int expected = 0;
    for (const auto signal : interruptions) {
        fixture.service->start({});
        ASSERT_TRUE(fixture.service->isWorking());
        (fixture.events.*signal)();
        (fixture.events.*signal)();
        EXPECT_EQ(fixture.interruptions, ++expected);
        EXPECT_FALSE(fixture.service->isWorking());
        EXPECT_TRUE(fixture.service->overlays().empty());
        fixture.settle();
    }
    EXPECT_EQ(fixture.cancels, 0);
    EXPECT_TRUE(fixture.errors.empty());
}

TEST_F(CaptureSessionTests, ScreenChangeCancelsWithNoticeAndTheNextSessionBuildsNewPanels) {
    fixture.service->start({});
    const QPointer<SelectionPanel> first = fixture.service->overlays().front();
    emit fixture.events.screenParametersChanged();
    EXPECT_EQ(fixture.cancels, 1);
    EXPECT_EQ(fixture.interruptions, 0);
    EXPECT_FALSE(fixture.service->isWorking());
    fixture.settle();
    EXPECT_TRUE(first.isNull()) << "the pool let its panel go";

    emit fixture.events.screenParametersChanged();
    EXPECT_EQ(fixture.cancels, 1) << "idle: no callback";

    fixture.service->start({});
    ASSERT_FALSE(fixture.service->overlays().empty());
    EXPECT_NE(fixture.service->overlays().front(), first.data());
}

TEST_F(CaptureSessionTests, PanelsAreReusedAcrossSessions) {
    fixture.service->start({});
    SelectionPanel* first = fixture.service->overlays().front();
    fixture.service->cancel(CaptureService::Notify::no);
    fixture.settle();
    fixture.service->start({});
    EXPECT_EQ(fixture.service->overlays().front(), first);
}

TEST(CaptureServiceLifetimeTests, ReleasedServiceLeavesItsObserversInert) {
    CaptureFixture fixture;
    fixture.addDisplay(1, Rect(0, 0, 800, 600), 1, knownPicture(800, 600));
    fixture.make();
    fixture.service.reset();
    emit fixture.events.willSleep();
    emit fixture.events.screenParametersChanged();
    EXPECT_EQ(fixture.interruptions, 0);
    EXPECT_EQ(fixture.cancels, 0);
}

TEST(DisplaySnapshotTests, PixelSizeIsTheFrameTimesTheScaleRoundedUpWithinTheLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        Rect frame;
        double scale;
        std::optional<PixelSize> expected;
    } cases[] = {
        {Rect(0, 0, 1512, 982), 2, PixelSize{3024, 1964}},
        {Rect(0, 0, 1366 / 1.5, 768 / 1.5), 1.5, PixelSize{1366, 768}},
        {Rect(0, 0, 100.2, 50), 1, PixelSize{101, 50}},
        {Rect(-1440, -200, 1440, 900), 1, PixelSize{1440, 900}},
        {Rect(inf, 0, 10, 10), 1, std::nullopt},
        {Rect(0, 0, 10, 10), 0, std::nullopt},
        {Rect(0, 0, 10, 10), -1, std::nullopt},
        {Rect(0, 0, 32'769, 1), 1, std::nullopt},
        {Rect(0, 0, 32'768, 1'954), 1, std::nullopt},
        {Rect(0, 0, 32'768, 1'953), 1, PixelSize{32'768, 1'953}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width());
        const CaptureService::DisplaySnapshot snapshot{1, c.frame, c.scale, ColorSpaceName::sRGB};
        EXPECT_EQ(snapshot.pixelSize(), c.expected);
    }
}

TEST(ClipOutputSizeTests, RecordingSizesAreAtMost3840AndEven) {
    const struct {
        PixelSize size;
        PixelSize expected;
    } cases[] = {{{5000, 3000}, {3840, 2304}}, {{1001, 1}, {1000, 2}}, {{3840, 2160}, {3840, 2160}},
                 {{7680, 4320}, {3840, 2160}}, {{3, 3}, {2, 2}},       {{5000, 3001}, {3840, 2304}},
                 {{3841, 2000}, {3840, 1998}}, {{1, 801}, {2, 800}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width << "x" << c.size.height);
        EXPECT_EQ(CaptureService::clipOutputSize(c.size), c.expected);
    }
}

} // namespace
} // namespace vistrel
