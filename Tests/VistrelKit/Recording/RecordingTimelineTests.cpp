#include "VistrelKit/Recording/RecordingTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel {
namespace {

RecordingTimeline pausedAndResumed(double pause, double resume) {
    RecordingTimeline timeline;
    EXPECT_TRUE(timeline.setPaused(true, pause));
    EXPECT_TRUE(timeline.setPaused(false, resume));
    return timeline;
}

TEST(RecordingTimelineTests, AResumedPauseIsCutOutOfLaterTimes) {
    const RecordingTimeline timeline = pausedAndResumed(10, 14);
    EXPECT_EQ(timeline.excluded, 4);
    EXPECT_EQ(timeline.mapped(13.5), std::nullopt);
    EXPECT_EQ(timeline.mapped(14), 10);
    EXPECT_EQ(timeline.mapped(20), 16);
}

TEST(RecordingTimelineTests, NothingMapsWhilePaused) {
    RecordingTimeline timeline;
    ASSERT_TRUE(timeline.setPaused(true, 10));
    EXPECT_EQ(timeline.mapped(9), std::nullopt);
    EXPECT_EQ(timeline.mapped(11), std::nullopt);
}

TEST(RecordingTimelineTests, RefusedChangesLeaveTheTimelineAsItWas) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    RecordingTimeline running = pausedAndResumed(10, 14);
    RecordingTimeline paused;
    ASSERT_TRUE(paused.setPaused(true, 30));
    const struct {
        const char* name;
        RecordingTimeline& timeline;
        bool pause;
        double time;
    } cases[] = {
        {"negative", running, true, -1},
        {"infinite", running, true, infinity},
        {"not a number", running, true, nan},
        {"before the last resume", running, true, 13},
        {"already running", running, false, 20},
        {"paused twice", paused, true, 31},
        {"resumed before the pause", paused, false, 29},
        {"resumed at NaN", paused, false, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingTimeline before = c.timeline;
        EXPECT_FALSE(c.timeline.setPaused(c.pause, c.time));
        EXPECT_EQ(c.timeline, before);
    }
    EXPECT_EQ(paused.pauseStart, 30);
    RecordingTimeline fresh;
    EXPECT_TRUE(fresh.setPaused(true, -0.0)); // negative zero is zero
}

TEST(RecordingTimelineTests, NegativeOrNonFiniteTimesMapToNothing) {
    const RecordingTimeline timeline;
    for (const double time :
         {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(timeline.mapped(time), std::nullopt) << time;
    EXPECT_EQ(timeline.mapped(0), 0);
}

TEST(RecordingTimelineTests, ActiveDurationLeavesOutFinishedAndRunningPauses) {
    RecordingTimeline timeline = pausedAndResumed(10, 14);
    ASSERT_TRUE(timeline.setPaused(true, 30));
    EXPECT_EQ(timeline.activeDuration(5, 40), 21);
    EXPECT_EQ(timeline.activeDuration(5, 25), 16);
    EXPECT_EQ(timeline.activeDuration(10, 9), 0);
    EXPECT_EQ(timeline.activeDuration(5, 6), 0);
    EXPECT_EQ(timeline.activeDuration(std::nan(""), 40), 0);
}

} // namespace
} // namespace vistrel
