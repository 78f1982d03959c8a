#include "VistrelKit/Clips/ClipRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vistrel {
namespace {

TEST(ClipRangeTests, TimesCompareAsFractionsNotFields) {
    const ClipTime half{1, 2};
    const ClipTime sameHalf{30000, 60000};
    EXPECT_NE(half, sameHalf);
    EXPECT_EQ(ClipTime::compare(half, sameHalf), std::strong_ordering::equal);
    EXPECT_EQ(ClipTime::compare(ClipTime{1, 3}, ClipTime{33333, 100000}),
              std::strong_ordering::greater);
    // Products beyond 64 bits still compare exactly.
    const ClipTime huge{std::numeric_limits<std::int64_t>::max(), 1000000007};
    const ClipTime hugeMinusOne{std::numeric_limits<std::int64_t>::max() - 1, 1000000007};
    EXPECT_EQ(ClipTime::compare(hugeMinusOne, huge), std::strong_ordering::less);
}

TEST(ClipRangeTests, SecondsBecomeTheNearestTickAt60000) {
    EXPECT_EQ(ClipTime::fromSeconds(1.5), (ClipTime{90000, 60000}));
    EXPECT_EQ(ClipTime::fromSeconds(1.0 / 3.0), (ClipTime{20000, 60000}));
    EXPECT_EQ(ClipTime::fromSeconds(0.0000083), (ClipTime{0, 60000}));
    EXPECT_EQ(ClipTime::fromSeconds(0.0000084), (ClipTime{1, 60000}));
    EXPECT_FALSE(ClipTime::fromSeconds(std::nan("")).isValid());
    EXPECT_FALSE(ClipTime::fromSeconds(1e300).isValid());
}

TEST(ClipRangeTests, ValidityNeedsATimescaleANonNegativeValueAndFiniteSeconds) {
    const struct {
        ClipTime time;
        bool valid;
    } cases[] = {
        {{0, 1}, true}, {{5, 60000}, true}, {{0, 0}, false}, {{5, -1}, false}, {{-1, 600}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.time.value << "/" << c.time.timescale);
        EXPECT_EQ(c.time.isValid(), c.valid);
    }
}

TEST(ClipRangeTests, ValidationComparesTimesOfAnyTimescale) {
    const ClipTime oneSecond{1, 1};
    const struct {
        const char* name;
        ClipRange range;
        ClipTime duration;
        bool valid;
    } cases[] = {
        {"whole clip in other timescales", {{0, 60000}, {600, 600}}, oneSecond, true},
        {"ends exactly at the duration", {{0, 600}, {60000, 60000}}, oneSecond, true},
        {"ends one tick after", {{0, 600}, {60001, 60000}}, oneSecond, false},
        {"empty", {{300, 600}, {30000, 60000}}, oneSecond, false},
        {"backwards", {{2, 4}, {1, 4}}, oneSecond, false},
        {"negative start", {{-1, 600}, {300, 600}}, oneSecond, false},
        {"zero timescale", {{0, 0}, {300, 600}}, oneSecond, false},
        {"invalid duration", {{0, 600}, {300, 600}}, ClipTime{1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto validated = c.range.validated(c.duration);
        ASSERT_EQ(bool(validated), c.valid);
        if (c.valid)
            EXPECT_EQ(*validated, c.range); // never converted to another timescale
        else
            EXPECT_EQ(validated.error(), ClipFailure::invalid);
    }
}

TEST(ClipRangeTests, EquivalenceNeedsValidTimesOnBothSides) {
    const ClipRange a{{0, 600}, {600, 600}};
    const ClipRange b{{0, 60000}, {60000, 60000}};
    EXPECT_TRUE(a.isEquivalent(b));
    EXPECT_FALSE(a.isEquivalent(ClipRange{{0, 600}, {601, 600}}));
    const ClipRange broken{{0, 0}, {600, 600}};
    EXPECT_FALSE(broken.isEquivalent(broken));
    EXPECT_DOUBLE_EQ(ClipRange({{60000, 60000}, {210000, 60000}}).duration(), 2.5);
}

} // namespace
} // namespace vistrel
