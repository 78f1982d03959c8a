#include "VistrelKit/Clips/ClipFrameImages.h"

#include "TestMovies.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::makeMovie;
using testing::MovieSpec;

TEST(ClipFrameImagesTests, FramesFarApartAreTheFramesReadAlone) {
    // Key frames every half second: later times skip ahead to the key frame before them.
    QTemporaryDir folder;
    const MovieSpec spec{.seconds = 4.0, .keyFrameInterval = 15};
    const QString movie = makeMovie(folder.filePath(QStringLiteral("keyed.mp4")), spec);
    const QSize box(spec.width, spec.height);
    // Two in one key frame's stretch, one across several, one on a key frame, one near the end.
    const std::vector<ClipTime> times = {ClipTime::fromSeconds(0.2), ClipTime::fromSeconds(0.3),
                                         ClipTime::fromSeconds(1.9), ClipTime::fromSeconds(2.0),
                                         ClipTime::fromSeconds(3.9)};
    const auto together = ClipFrameImages::upright(movie, times, box);
    ASSERT_TRUE(together);
    ASSERT_EQ(together->size(), times.size());
    for (std::size_t index = 0; index < times.size(); ++index) {
        SCOPED_TRACE(times[index].seconds());
        const auto alone = ClipFrameImages::upright(movie, {times[index]}, box);
        ASSERT_TRUE(alone);
        EXPECT_EQ((*together)[index], alone->front());
        if (index > 0) {
            EXPECT_NE((*together)[index], (*together)[index - 1]);
        }
    }
}

} // namespace
} // namespace vistrel
