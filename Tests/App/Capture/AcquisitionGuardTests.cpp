#include "CaptureFixture.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vistrel {
namespace {

using namespace vistrel::testing;

// Sources that hold every call until the test answers it.
struct HangingContent {
    std::vector<ParkedContinuation<ShareableContent>> calls;

    CaptureService::ContentProvider provider() {
        return [this]() -> Task<ShareableContent> {
            const ParkedContinuation<ShareableContent> call;
            calls.push_back(call);
            co_return co_await call;
        };
    }
    void answerAll() {
        for (const auto& call : calls)
            call.resume(ShareableContent{});
    }
};

class AcquisitionGuardTests : public ::testing::Test {
protected:
    AcquisitionGuardTests() {
        fixture.addDisplay(1, Rect(0, 0, 800, 600), 1, knownPicture(800, 600));
        fixture.contentProvider = hanging.provider();
    }
    ~AcquisitionGuardTests() override { hanging.answerAll(); }

    bool isTimeout(const CaptureError& error) { return error.as<AcquisitionTimeout>() != nullptr; }

    CaptureFixture fixture;
    HangingContent hanging;
};

TEST_F(AcquisitionGuardTests, FourHungAcquisitionsMakeTheFifthFailAtOnceWithoutItsSource) {
    CaptureService& service = fixture.make();
    for (int session = 1; session <= 4; ++session) {
        SCOPED_TRACE(session);
        service.startPreflightForProbe(CaptureService::Mode::region);
        fixture.settle();
        EXPECT_EQ(fixture.contentCalls, session);
        fixture.advance(11s);
        EXPECT_TRUE(service.isWorking()) << "not before its own 12 seconds";
        fixture.advance(1s);
        EXPECT_FALSE(service.isWorking());
        ASSERT_EQ(fixture.errors.size(), std::size_t(session));
        EXPECT_TRUE(isTimeout(fixture.errors.back()));
        EXPECT_EQ(service.outstandingAcquisitions(), std::size_t(session)) << "the slot stays";
    }
    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.settle();
    EXPECT_EQ(fixture.contentCalls, 4) << "the fifth source is never called";
    ASSERT_EQ(fixture.errors.size(), 5u);
    EXPECT_TRUE(isTimeout(fixture.errors.back()));
    EXPECT_FALSE(service.isWorking());
    EXPECT_EQ(fixture.cancels, 0);

    // A late answer frees its slot and reports nothing; the next acquisition is admitted.
    hanging.calls.front().resume(ShareableContent{});
    fixture.settle();
    EXPECT_EQ(service.outstandingAcquisitions(), 3u);
    EXPECT_EQ(fixture.errors.size(), 5u);
    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.settle();
    EXPECT_EQ(fixture.contentCalls, 5);
}

TEST_F(AcquisitionGuardTests, DeadlineAfterACancelReportsNothing) {
    CaptureService& service = fixture.make();
    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.settle();
    service.cancel(CaptureService::Notify::yes);
    fixture.advance(13s);
    EXPECT_EQ(fixture.cancels, 1);
    EXPECT_TRUE(fixture.errors.empty());

    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.settle();
    emit fixture.events.willSleep();
    fixture.advance(13s);
    EXPECT_EQ(fixture.interruptions, 1);
    EXPECT_TRUE(fixture.errors.empty());
}

TEST_F(AcquisitionGuardTests, LateResultInANewerSessionLeavesThatSessionsDeadlineArmed) {
    CaptureService& service = fixture.make();
    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.advance(12s);
    ASSERT_EQ(fixture.errors.size(), 1u);

    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.advance(6s);
    hanging.calls.front().resume(ShareableContent{}); // the first session's, late
    fixture.settle();
    EXPECT_EQ(fixture.errors.size(), 1u);
    EXPECT_TRUE(service.isWorking());
    fixture.advance(6s);
    ASSERT_EQ(fixture.errors.size(), 2u);
    EXPECT_TRUE(isTimeout(fixture.errors.back()));
}

TEST_F(AcquisitionGuardTests, PreflightWithContentEndsAsUnreadableAndFailingSourcesPassTheirError) {
    fixture.contentProvider = {};
    CaptureService& service = fixture.make();
    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.settle();
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0], CaptureError(ImageFailure::unreadable));
    EXPECT_EQ(service.outstandingAcquisitions(), 0u) << "a finished acquisition frees its slot";

    const PlatformError refused(ScreenCapture::errorDomain, 7, "refused");
    fixture.screen->contentError = refused;
    service.startPreflightForProbe(CaptureService::Mode::region);
    fixture.settle();
    ASSERT_EQ(fixture.errors.size(), 2u);
    EXPECT_EQ(fixture.errors[1], CaptureError(refused));
}

TEST(AcquisitionLifetimeTests, ServiceGoneWhileTheWindowOrderIsReadEndsTheSessionQuietly) {
    CaptureFixture fixture;
    fixture.addDisplay(1, Rect(0, 0, 800, 600), 1, knownPicture(800, 600));
    std::promise<void> release;
    std::promise<void> reading;
    fixture.screen->onWindowOrder = [&, gate = release.get_future().share()] {
        reading.set_value();
        gate.wait();
    };
    fixture.make().start({});
    fixture.settle();
    reading.get_future().wait();
    fixture.service.reset();
    release.set_value();
    // The order comes back to a session whose service is gone: it must not touch it.
    for (int turn = 0; turn < 50; ++turn) {
        fixture.settle();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(fixture.errors.empty());
}

} // namespace
} // namespace vistrel
