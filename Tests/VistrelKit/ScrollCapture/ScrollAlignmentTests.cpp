#include "ScrollFrames.h"

#include "VistrelKit/ScrollCapture/ScrollAlignment.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Rejection = ScrollAlignmentResult::Rejection;

// The 800 x 1,000 view with a 60-row tool bar and a 30-row status bar.
const ScrolledView browser{800, 1000, 60, 30, 0};

// Raises one channel of `count` pixels inside the compared band, off every sample column.
std::function<void(QByteArray&)> disturbed(std::int64_t count) {
    return [count](QByteArray& rgba) {
        for (std::int64_t index = 0; index < count; ++index) {
            const std::int64_t row = 100 + index / 11;
            const std::int64_t column = 1 + index % 11;
            char& red = rgba[qsizetype((row * 800 + column) * 4)];
            red = char(std::uint8_t(red) ^ 0x80);
        }
    };
}

} // namespace

TEST(ScrollAlignment, FindsTheScrollBetweenFixedBars) {
    const ScrollRaster previous = browser.raster(0);
    const ScrollAlignmentResult up = ScrollAlignment::compare(previous, browser.raster(40));
    ASSERT_TRUE(up.translation());
    EXPECT_EQ(*up.translation(), (ScrollTranslation{40, 60, 30, 870, 696'000}));

    const ScrollAlignmentResult down =
        ScrollAlignment::compare(browser.raster(40), browser.raster(0));
    ASSERT_TRUE(down.translation());
    EXPECT_EQ(down.translation()->deltaY, -40);
}

TEST(ScrollAlignment, AllowsOneMismatchingPixelInAThousand) {
    const ScrollRaster previous = browser.raster(0);
    EXPECT_TRUE(
        ScrollAlignment::compare(previous, browser.raster(40, disturbed(696))).translation());
    EXPECT_EQ(ScrollAlignment::compare(previous, browser.raster(40, disturbed(697))),
              ScrollAlignmentResult(Rejection::noReliableOverlap));
}

TEST(ScrollAlignment, ToleratesSmallChannelDifferences) {
    const ScrollRaster previous = browser.raster(0);
    const std::vector<std::int64_t> sampled = ScrollAlignment::sampleColumns(800);
    const auto shifted = [&](int by, int channel) {
        return [&, by, channel](QByteArray& rgba) {
            // Every band pixel off the sample columns, so that no allowance can hide a
            // mismatch and the fingerprints stay as they were.
            for (std::int64_t row = 60; row < 970; ++row)
                for (std::int64_t column = 0; column < 800; ++column) {
                    if (std::find(sampled.begin(), sampled.end(), column) != sampled.end())
                        continue;
                    auto& byte = reinterpret_cast<std::uint8_t&>(
                        rgba[qsizetype((row * 800 + column) * 4 + channel)]);
                    byte = std::uint8_t(byte >= 128 ? byte - by : byte + by);
                }
        };
    };
    EXPECT_TRUE(ScrollAlignment::compare(previous, browser.raster(40, [&](QByteArray& rgba) {
                    for (int channel = 0; channel < 4; ++channel)
                        shifted(3, channel)(rgba);
                })).translation());
    EXPECT_FALSE(
        ScrollAlignment::compare(previous, browser.raster(40, shifted(4, 3))).translation());
}

TEST(ScrollAlignment, RejectsWhatCannotBePlacedSafely) {
    const ScrolledView repeatsEvery40{800, 400, 0, 0, 40};
    const ScrolledView repeatsEvery20{800, 400, 0, 0, 20};
    const ScrolledView shallow{800, 31, 0, 0, 0};
    const struct {
        const char* name;
        ScrollRaster previous;
        ScrollRaster current;
        ScrollAlignmentResult expected;
    } cases[] = {
        {"another height", browser.raster(0), ScrolledView{800, 1001, 60, 30, 0}.raster(0),
         Rejection::geometryChanged},
        {"moved further than the overlap allows", browser.raster(0), browser.raster(700),
         Rejection::noReliableOverlap},
        {"a repeat that several offsets explain", repeatsEvery40.raster(0),
         repeatsEvery40.raster(10), Rejection::ambiguous},
        {"every fingerprint too common", repeatsEvery20.raster(0), repeatsEvery20.raster(10),
         Rejection::insufficientDetail},
        {"a band below the minimum", shallow.raster(0), shallow.raster(5),
         Rejection::insufficientDetail},
        {"a flat band", browser.raster(0, [](QByteArray& rgba) { rgba.fill('\x40'); }),
         browser.raster(40,
                        [](QByteArray& rgba) {
                            rgba.fill('\x40');
                            rgba[0] = 0;
                        }),
         Rejection::insufficientDetail},
        {"the same bytes", browser.raster(5), browser.raster(5),
         ScrollAlignmentResult::unchanged()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollAlignment::compare(c.previous, c.current), c.expected);
    }
}

TEST(ScrollAlignment, BlinkingCaretLeavesTheContentUnchanged) {
    const ScrolledView page{800, 1000, 0, 0, 0};
    const ScrollRaster shown = page.raster(0);
    const ScrollRaster blinked = page.raster(0, [](QByteArray& rgba) {
        // A caret one pixel wide and 40 high, off every sample column, in the middle.
        for (std::int64_t row = 480; row < 520; ++row)
            rgba[qsizetype((row * 800 + 401) * 4)] ^= char(0x7f);
    });
    EXPECT_EQ(ScrollAlignment::compare(shown, blinked), ScrollAlignmentResult::unchanged());
}
