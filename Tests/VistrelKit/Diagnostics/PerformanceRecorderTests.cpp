#include "VistrelKit/Diagnostics/PerformanceRecorder.h"

#include "VistrelKit/Diagnostics/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace vistrel {
namespace {

class PerformanceRecorderFixture : public testing::Test {
protected:
    std::vector<std::string> messages(LogLevel level) const {
        std::vector<std::string> result;
        for (const auto& entry : sink.entries(level))
            result.push_back(entry.message);
        return result;
    }

    CapturingLogSink sink;
    std::atomic<std::uint64_t> now{5'000'000'000};
    PerformanceRecorder recorder{sink, [this] { return now.load(); }};
};

TEST_F(PerformanceRecorderFixture, EndedIntervalWritesOneInfoLineInMilliseconds) {
    const auto token = recorder.begin("Render");
    now += 1'234'567;
    recorder.end("Render", token);

    const auto lines = sink.entries(LogLevel::info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              (LogEntry{LogLevel::info, "com.brennick.vistrel", "Performance", "Render 1.235 ms"}));
}

TEST_F(PerformanceRecorderFixture, DurationHasThreeDecimalsWithoutGrouping) {
    const struct {
        std::uint64_t nanoseconds;
        const char* expected;
    } cases[] = {
        {0, "Encode 0.000 ms"},
        {499, "Encode 0.000 ms"},
        {1'499, "Encode 0.001 ms"},
        {1'000'000, "Encode 1.000 ms"},
        {12'345'678'901, "Encode 12345.679 ms"},
        {86'400'000'000'000, "Encode 86400000.000 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        CapturingLogSink lines;
        PerformanceRecorder timed(lines, [this] { return now.load(); });
        const auto token = timed.begin("Encode");
        now += c.nanoseconds;
        timed.end("Encode", token);
        ASSERT_EQ(lines.entries(LogLevel::info).size(), 1u);
        EXPECT_EQ(lines.entries(LogLevel::info)[0].message, c.expected);
    }
}

TEST_F(PerformanceRecorderFixture, BeginAndEventWriteOnlySignposts) {
    recorder.event("CaptureRequested");
    const auto token = recorder.begin("CaptureToSelection");

    EXPECT_TRUE(messages(LogLevel::info).empty());
    EXPECT_EQ(
        messages(LogLevel::debug),
        (std::vector<std::string>{"event CaptureRequested", "begin CaptureToSelection id=" +
                                                                std::to_string(token.identifier)}));
    EXPECT_EQ(token.startNanoseconds, now.load());
}

TEST_F(PerformanceRecorderFixture, OverlappingIntervalsOfOneNameKeepTheirOwnDurations) {
    const auto outer = recorder.begin("DisplayFrame");
    now += 2'000'000;
    const auto inner = recorder.begin("DisplayFrame");
    now += 1'000'000;
    recorder.end("DisplayFrame", inner);
    now += 500'000;
    recorder.end("DisplayFrame", outer);

    EXPECT_NE(outer.identifier, inner.identifier);
    EXPECT_EQ(messages(LogLevel::info),
              (std::vector<std::string>{"DisplayFrame 1.000 ms", "DisplayFrame 3.500 ms"}));
}

TEST(PerformanceRecorder, ConcurrentIntervalsGetDistinctIdentifiersAndOneLineEach) {
    CapturingLogSink sink;
    PerformanceRecorder recorder(sink);
    constexpr int threadCount = 8;
    constexpr int intervalsPerThread = 200;
    std::vector<std::vector<IntervalToken>> tokens(threadCount);
    std::vector<std::thread> threads;
    for (auto& own : tokens) {
        threads.emplace_back([&recorder, &own] {
            for (int i = 0; i < intervalsPerThread; ++i) {
                own.push_back(recorder.begin("SelectionDragUpdate"));
                recorder.end("SelectionDragUpdate", own.back());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::set<std::uint64_t> identifiers;
    for (const auto& own : tokens) {
        for (const auto& token : own)
            identifiers.insert(token.identifier);
    }
    EXPECT_EQ(identifiers.size(), std::size_t(threadCount * intervalsPerThread));
    EXPECT_EQ(sink.entries(LogLevel::info).size(), std::size_t(threadCount * intervalsPerThread));
}

} // namespace
} // namespace vistrel
