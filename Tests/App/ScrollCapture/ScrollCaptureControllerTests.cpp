#include "ScrollCaptureFixture.h"

#include "VistrelKit/Localisation/L10n.h"

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Presentation = ScrollCaptureController::Presentation;

struct ScrollCaptureControllerTests : ScrollCaptureFixture {};

} // namespace

TEST_F(ScrollCaptureControllerTests, StitchesFramesUntilFinishAndDeliversTheImage) {
    ASSERT_TRUE(controller.start(request(), Presentation::hidden));
    EXPECT_EQ(controller.phase(), Phase::capturing);
    EXPECT_EQ(controller.outputSize(), (PixelSize{0, 0}));
    EXPECT_FALSE(controller.requestFinish()) << "nothing accepted yet";

    frame(0);
    EXPECT_EQ(controller.acceptedFrames(), 1);
    EXPECT_EQ(controller.outputSize(), (PixelSize{800, 600}));
    EXPECT_TRUE(controller.requestFinish());
    EXPECT_FALSE(controller.requestFinish()) << "a finish is pending";

    nextFrame();
    frame(40);
    runUntil([&] { return !controller.isBusy(); });
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed.front()->pixelSize(), (PixelSize{800, 640}));
    EXPECT_EQ(controller.phase(), Phase::completed);
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::capturing, Phase::capturing, Phase::capturing,
                                          Phase::finishing, Phase::completed}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScrollCaptureControllerTests, FinishAskedDuringAFrameThatNeedsOverlapIsDropped) {
    ASSERT_TRUE(controller.start(request(), Presentation::hidden));
    frame(0);
    nextFrame();
    ASSERT_TRUE(controller.requestFinish());
    frame(5000);
    EXPECT_EQ(controller.phase(), Phase::needsOverlap);
    EXPECT_FALSE(controller.requestFinish());

    nextFrame();
    frame(0);
    EXPECT_EQ(controller.phase(), Phase::capturing);
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(controller.requestFinish());
}

TEST_F(ScrollCaptureControllerTests, HungAcquisitionTimesOutAndBlocksStartUntilItReturns) {
    ASSERT_TRUE(controller.start(request(), Presentation::hidden));
    runUntil([&] { return screen.isGrabbing() && clock.sleeperCount() == 1; });
    clock.advance(ScrollCaptureController::frameDeadline);
    runUntil([&] { return controller.phase() == Phase::failed; });
    EXPECT_EQ(errors, QStringList{L10n::captureTimedOut()});
    EXPECT_TRUE(controller.isBusy());
    EXPECT_FALSE(controller.start(request(), Presentation::hidden));

    screen.deliver(viewImage(0));
    runUntil([&] { return !controller.isBusy(); });
    EXPECT_EQ(controller.phase(), Phase::failed) << "the late frame changes nothing";
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(controller.start(request(), Presentation::hidden));
    EXPECT_EQ(controller.acceptedFrames(), 0);
}

TEST_F(ScrollCaptureControllerTests, ScreenChangeEndsEvenAFinishingCaptureWithoutOnCancel) {
    ParkedContinuation<> delivered;
    controller.onComplete = [&](ImageAsset::Pointer, QString, Rect) -> Task<void> {
        co_await delivered;
    };
    ASSERT_TRUE(controller.start(request(), Presentation::hidden));
    frame(0);
    ASSERT_TRUE(controller.requestFinish());
    nextFrame();
    frame(40);
    runUntil([&] { return delivered.isParked(); });
    EXPECT_EQ(controller.phase(), Phase::finishing);

    controller.cancel({.notify = true, .includingFinish = false});
    EXPECT_EQ(controller.phase(), Phase::finishing) << "Cancel waits while the image is made";
    emit sessionEvents.screenParametersChanged();
    EXPECT_EQ(controller.phase(), Phase::cancelled);
    EXPECT_EQ(cancels, 0);
    delivered.resume();
    runUntil([&] { return !controller.isBusy(); });
    EXPECT_EQ(controller.phase(), Phase::cancelled);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScrollCaptureControllerTests, StartIsRefusedWithoutCompletionOrWhenCancelledAtOnce) {
    const auto completion = controller.onComplete;
    controller.onComplete = nullptr;
    EXPECT_FALSE(controller.start(request(), Presentation::hidden));
    EXPECT_EQ(controller.phase(), Phase::idle);

    controller.onComplete = completion;
    controller.onStateChange = [this](Phase phase) {
        if (phase == Phase::capturing)
            controller.cancel({.notify = true, .includingFinish = false});
    };
    EXPECT_FALSE(controller.start(request(), Presentation::hidden));
    EXPECT_EQ(controller.phase(), Phase::cancelled);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(controller.isBusy());
}

TEST_F(ScrollCaptureControllerTests, StitchingFailuresReachOnError) {
    const struct {
        const char* name;
        QImage image;
        QString error;
    } cases[] = {
        {"a frame of another size", QImage(800, 601, QImage::Format_RGB32),
         L10n::scrollCaptureRetry()},
        {"an empty grab", QImage(), L10n::scrollCaptureRetry()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        ASSERT_TRUE(controller.start(request(), Presentation::hidden));
        const std::size_t told = phases.size();
        screen.deliver(c.image);
        runUntil([&] { return !controller.isBusy(); });
        EXPECT_EQ(controller.phase(), Phase::failed);
        EXPECT_EQ(phases.back(), Phase::failed);
        EXPECT_GT(phases.size(), told);
        EXPECT_EQ(errors, QStringList{c.error});
    }
}

TEST_F(ScrollCaptureControllerTests, UserCancelNotifiesAndSleepCancelsSilently) {
    ASSERT_TRUE(controller.start(request(), Presentation::hidden));
    frame(0);
    controller.cancel({.notify = true, .includingFinish = false});
    EXPECT_EQ(controller.phase(), Phase::cancelled);
    EXPECT_EQ(cancels, 1);
    runUntil([&] { return !controller.isBusy(); });

    ASSERT_TRUE(controller.start(request(), Presentation::hidden));
    emit sessionEvents.willSleep();
    EXPECT_EQ(controller.phase(), Phase::cancelled);
    EXPECT_EQ(cancels, 1);
}
