#include "VistrelKit/Palette/CaptureArrivalEligibility.h"

#include <gtest/gtest.h>

#include <functional>

namespace vistrel {
namespace {

using Decision = CaptureArrivalEligibility::Decision;

TEST(CaptureArrivalEligibilityTests, NothingPendsBeforeAPresentation) {
    CaptureArrivalEligibility eligibility;
    EXPECT_EQ(eligibility.evaluate(10, true, true), Decision::none);
    EXPECT_FALSE(eligibility.consumed());
    EXPECT_FALSE(eligibility.deadline());
}

TEST(CaptureArrivalEligibilityTests, ASecondPresentationKeepsTheFirstDeadline) {
    CaptureArrivalEligibility eligibility;
    EXPECT_TRUE(eligibility.present(10));
    EXPECT_FALSE(eligibility.present(10.5));
    EXPECT_EQ(eligibility.deadline(), 10.6);
    EXPECT_EQ(eligibility.evaluate(10.59, false, true), Decision::wait);
    EXPECT_EQ(eligibility.evaluate(10.6, true, true), Decision::finish);
}

TEST(CaptureArrivalEligibilityTests, WaitingLeavesItPendingUntilReady) {
    const struct {
        bool onScreen;
        bool previewReady;
    } notReady[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& c : notReady) {
        SCOPED_TRACE(testing::Message() << c.onScreen << c.previewReady);
        CaptureArrivalEligibility eligibility;
        eligibility.present(0);
        EXPECT_EQ(eligibility.evaluate(0.1, c.onScreen, c.previewReady), Decision::wait);
        EXPECT_FALSE(eligibility.consumed());
        EXPECT_EQ(eligibility.evaluate(0.2, true, true), Decision::play);
    }
}

TEST(CaptureArrivalEligibilityTests, NothingReadyWithinTheTimeoutFinishesForGood) {
    CaptureArrivalEligibility eligibility;
    eligibility.present(0);
    EXPECT_EQ(eligibility.evaluate(0.3, false, false), Decision::wait);
    EXPECT_EQ(eligibility.evaluate(CaptureArrivalEligibility::timeout, true, true),
              Decision::finish);
    EXPECT_FALSE(eligibility.present(1));
    EXPECT_EQ(eligibility.evaluate(1.1, true, true), Decision::none);
}

TEST(CaptureArrivalEligibilityTests, EveryEndOfAPendingValueIsFinal) {
    const struct {
        const char* name;
        std::function<void(CaptureArrivalEligibility&)> end;
    } cases[] = {
        {"play", [](auto& e) { EXPECT_EQ(e.evaluate(0.1, true, true), Decision::play); }},
        {"finish", [](auto& e) { EXPECT_EQ(e.evaluate(0.7, true, true), Decision::finish); }},
        {"cancel", [](auto& e) { e.cancel(); }},
        {"stopIfPresented", [](auto& e) { e.stopIfPresented(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureArrivalEligibility eligibility;
        ASSERT_TRUE(eligibility.present(0));
        c.end(eligibility);
        EXPECT_TRUE(eligibility.consumed());
        EXPECT_FALSE(eligibility.present(0.2));
        EXPECT_EQ(eligibility.evaluate(0.3, true, true), Decision::none);
        EXPECT_EQ(eligibility.evaluate(5, true, true), Decision::none);
    }
}

TEST(CaptureArrivalEligibilityTests, StopBeforeAPresentationLeavesItArmable) {
    CaptureArrivalEligibility eligibility;
    eligibility.stopIfPresented();
    EXPECT_FALSE(eligibility.consumed());
    EXPECT_TRUE(eligibility.present(1));
    EXPECT_EQ(eligibility.evaluate(1.2, true, true), Decision::play);
}

TEST(CaptureArrivalEligibilityTests, CancelBeforeAPresentationGivesUpTheChance) {
    CaptureArrivalEligibility eligibility;
    eligibility.cancel();
    EXPECT_TRUE(eligibility.consumed());
    EXPECT_FALSE(eligibility.present(1));
    EXPECT_EQ(eligibility.evaluate(1.2, true, true), Decision::none);
}

} // namespace
} // namespace vistrel
