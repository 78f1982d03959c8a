#include "ScrollFrames.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/ScrollCapture/ScrollStitcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Phase = ScrollStitcher::Phase;

constexpr std::int64_t mebibyte = 1'048'576;

ScrollFrameIdentity identity(std::int64_t width, std::int64_t height,
                             QString source = QStringLiteral("display:1")) {
    return *ScrollFrameIdentity::make(std::move(source),
                                      PixelRect{0, 0, double(width), double(height)}, 1,
                                      QStringLiteral("sRGB"));
}

ScrollFrame frame(const ScrollRaster& raster, std::uint64_t sequence, double timestamp = 0) {
    return *ScrollFrame::make(raster, identity(raster.width(), raster.height()), sequence,
                              timestamp);
}

ScrollStitcher largest() {
    return ScrollStitcher(*ScrollStitchLimits::make(32'000'000, 32'768, 256 * mebibyte));
}

// An 800 x 600 view with a 30-row status bar at the bottom.
const ScrolledView page{800, 600, 0, 30, 0};

bool sameRows(const QImage& image, int firstRow, const ScrollRaster& raster, int sourceRow,
              int count) {
    for (int index = 0; index < count; ++index)
        if (std::memcmp(image.constScanLine(firstRow + index),
                        raster.bytes() + (sourceRow + index) * raster.bytesPerRow(),
                        std::size_t(raster.bytesPerRow())) != 0)
            return false;
    return true;
}

} // namespace

TEST(ScrollStitchLimits, FieldsMustLieInTheirRanges) {
    const struct {
        std::int64_t pixels, dimension, bytes;
        bool valid;
    } cases[] = {
        {32'000'000, 32'768, 268'435'456, true},
        {1, 1, 8'388'608, true},
        {0, 1, 8'388'608, false},
        {32'000'001, 1, 8'388'608, false},
        {1, 0, 8'388'608, false},
        {1, 32'769, 8'388'608, false},
        {1, 1, 8'388'607, false},
        {1, 1, 268'435'457, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pixels << " " << c.dimension << " " << c.bytes);
        const auto limits = ScrollStitchLimits::make(c.pixels, c.dimension, c.bytes);
        EXPECT_EQ(bool(limits), c.valid);
        if (!c.valid) {
            EXPECT_EQ(limits.error(), ScrollCaptureFailure::invalidLimits);
        }
    }
}

TEST(ScrollFrameIdentity, NamesAndGeometryAreChecked) {
    const QString longest(256, QLatin1Char('a'));
    const struct {
        const char* name;
        QString source;
        QString space;
        PixelRect region;
        double scale;
        bool valid;
    } cases[] = {
        {"names of 256 bytes", longest, longest, {0, 0, 10, 10}, 2, true},
        {"empty source", "", "sRGB", {0, 0, 10, 10}, 1, false},
        {"257-byte colour space", "display:1", longest + "b", {0, 0, 10, 10}, 1, false},
        // Two bytes each in UTF-8: 129 of them are 258 bytes.
        {"257 bytes and more of UTF-8",
         QString(129, QChar(0xe9)),
         "sRGB",
         {0, 0, 10, 10},
         1,
         false},
        {"zero width", "display:1", "sRGB", {0, 0, 0, 10}, 1, false},
        {"zero scale", "display:1", "sRGB", {0, 0, 10, 10}, 0, false},
        {"NaN coordinate",
         "display:1",
         "sRGB",
         {std::numeric_limits<double>::quiet_NaN(), 0, 10, 10},
         1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = ScrollFrameIdentity::make(c.source, c.region, c.scale, c.space);
        EXPECT_EQ(bool(made), c.valid);
        if (!c.valid) {
            EXPECT_EQ(made.error(), ScrollCaptureFailure::invalidFrame);
        }
    }
}

TEST(ScrollFrame, RegionMustMatchTheRasterAndTimeMustBeFinite) {
    const ScrollRaster raster = ScrolledView{800, 601}.raster(0);
    EXPECT_FALSE(ScrollFrame::make(raster, identity(800, 600), 0, 0));
    EXPECT_FALSE(ScrollFrame::make(raster, identity(800, 601), 0, -1));
    EXPECT_FALSE(
        ScrollFrame::make(raster, identity(800, 601), 0, std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(ScrollFrame::make(raster, identity(800, 601), 0, -0.0));
}

TEST(ScrollStitcher, AppendsOnlyTheNewRowsOfEachFrame) {
    ScrollStitcher stitcher = largest();
    const ScrollRaster first = page.raster(0);
    const ScrollRaster second = page.raster(40);

    EXPECT_EQ(*stitcher.append(frame(first, 0)), ScrollAppendResult::accepted(0, {800, 600}));
    EXPECT_EQ(stitcher.peakWorkingBytes(), 119'006'208);
    EXPECT_EQ(stitcher.allocatedBufferBytes(), 104'857'600);
    EXPECT_EQ(*stitcher.append(frame(second, 1)), ScrollAppendResult::accepted(40, {800, 640}));
    EXPECT_EQ(stitcher.acceptedFrames(), 2);

    const auto image = stitcher.finish();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(800, 640));
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_TRUE(sameRows(*image, 0, first, 0, 570));
    // The second frame's rows 530 to 599: its new content and its own status bar.
    EXPECT_TRUE(sameRows(*image, 570, second, 530, 70));
    EXPECT_EQ(stitcher.phase(), Phase::completed);
    EXPECT_EQ(stitcher.allocatedBufferBytes(), 0);
    EXPECT_EQ(stitcher.retainedPixelBytes(), 0);
}

TEST(ScrollStitcher, AFrameThatCannotBePlacedWaitsForOneThatCan) {
    ScrollStitcher stitcher = largest();
    ASSERT_TRUE(stitcher.append(frame(page.raster(0), 0)));
    const ScrollRaster elsewhere = ScrolledView{800, 600, 0, 30, 0}.raster(5000);
    EXPECT_EQ(
        *stitcher.append(frame(elsewhere, 1)),
        ScrollAppendResult::needsOverlap(ScrollAlignmentResult::Rejection::noReliableOverlap));
    EXPECT_EQ(stitcher.phase(), Phase::needsOverlap);
    EXPECT_EQ(stitcher.observedFrames(), 2);
    EXPECT_EQ(stitcher.acceptedFrames(), 1);

    const auto early = stitcher.finish();
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), ScrollCaptureFailure::invalidState);
    EXPECT_EQ(stitcher.phase(), Phase::needsOverlap);

    // Aligned with the last accepted frame, not with the one refused.
    EXPECT_EQ(*stitcher.append(frame(page.raster(0), 2)), ScrollAppendResult::unchanged());
    EXPECT_EQ(stitcher.phase(), Phase::collecting);
    EXPECT_EQ(*stitcher.append(frame(page.raster(40), 3)),
              ScrollAppendResult::accepted(40, {800, 640}));
    EXPECT_EQ(*stitcher.append(frame(page.raster(0), 4)), ScrollAppendResult::reverseScroll());
    EXPECT_TRUE(stitcher.append(frame(page.raster(40), 5)));
    EXPECT_TRUE(stitcher.finish());
}

TEST(ScrollStitcher, RefusedFramesFailTheWholeCapture) {
    const struct {
        const char* name;
        std::function<ScrollFrame()> second;
        ScrollCaptureFailure failure;
    } cases[] = {
        {"same sequence", [] { return frame(page.raster(40), 0, 1); },
         ScrollCaptureFailure::unorderedFrame},
        {"earlier time", [] { return frame(page.raster(40), 1, 0.5); },
         ScrollCaptureFailure::unorderedFrame},
        {"another source",
         [] {
             const ScrollRaster raster = page.raster(40);
             return *ScrollFrame::make(raster, identity(800, 600, "display:2"), 1, 1);
         },
         ScrollCaptureFailure::sourceChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollStitcher stitcher = largest();
        ASSERT_TRUE(stitcher.append(frame(page.raster(0), 0, 1)));
        const auto refused = stitcher.append(c.second());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), c.failure);
        EXPECT_EQ(stitcher.phase(), Phase::failed);
        EXPECT_EQ(stitcher.failure(), c.failure);
        EXPECT_EQ(stitcher.retainedPixelBytes(), 0);
        EXPECT_EQ(stitcher.append(frame(page.raster(40), 9, 9)).error(),
                  ScrollCaptureFailure::invalidState);
        stitcher.cancel();
        EXPECT_EQ(stitcher.phase(), Phase::cancelled);
        EXPECT_EQ(stitcher.failure(), c.failure);
    }
    EXPECT_EQ(errorDescription(ScrollCaptureFailure::sourceChanged),
              L10n::scrollCaptureSourceChanged());
}

TEST(ScrollStitcher, EqualTimesAreInOrder) {
    ScrollStitcher stitcher = largest();
    ASSERT_TRUE(stitcher.append(frame(page.raster(0), 0, 2)));
    EXPECT_TRUE(stitcher.append(frame(page.raster(40), 1, 2)));
}

TEST(ScrollStitcher, LimitsRefuseBeforeMemoryIsTaken) {
    ScrollStitcher huge = largest();
    const ScrollRaster big = *ScrollRaster::make(4000, 4000, QByteArray(64'000'000, '\0'));
    const auto refused = huge.append(frame(big, 0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), ScrollCaptureFailure::resourceLimit);
    EXPECT_EQ(huge.peakWorkingBytes(), 0);
    EXPECT_EQ(huge.allocatedBufferBytes(), 0);

    // Room for 650 rows: the second move of 40 rows would pass it.
    ScrollStitcher short_(*ScrollStitchLimits::make(800 * 650, 32'768, 32 * mebibyte));
    ASSERT_TRUE(short_.append(frame(page.raster(0), 0)));
    ASSERT_TRUE(short_.append(frame(page.raster(40), 1)));
    EXPECT_EQ(short_.append(frame(page.raster(80), 2)).error(),
              ScrollCaptureFailure::resourceLimit);
    EXPECT_EQ(short_.retainedPixelBytes(), 0);
}

TEST(ScrollStitcher, CancelDropsThePixelsButNotAFinishedImage) {
    ScrollStitcher stitcher = largest();
    ASSERT_TRUE(stitcher.append(frame(page.raster(0), 0)));
    stitcher.cancel();
    EXPECT_EQ(stitcher.phase(), Phase::cancelled);
    EXPECT_EQ(stitcher.retainedPixelBytes(), 0);
    EXPECT_EQ(stitcher.append(frame(page.raster(40), 1)).error(),
              ScrollCaptureFailure::invalidState);

    ScrollStitcher finished = largest();
    ASSERT_TRUE(finished.append(frame(page.raster(0), 0)));
    const auto image = finished.finish();
    ASSERT_TRUE(image);
    finished.cancel();
    EXPECT_EQ(finished.phase(), Phase::completed);
    EXPECT_EQ(image->size(), QSize(800, 600));
}
