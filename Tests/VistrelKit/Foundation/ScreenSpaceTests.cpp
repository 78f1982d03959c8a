#include "VistrelKit/Foundation/ScreenSpace.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(ScreenSpaceTest, FlipsAroundThePrimaryDisplay) {
    // A primary display at the root window's origin, and one placed right of a wider display
    // and lower, so that the root origin is not its top left.
    const struct {
        const char* name;
        QRectF primary;
        QPointF qtPoint;
        Point point;
    } cases[] = {
        {"top left of primary", QRectF(0, 0, 1920, 1080), {0, 0}, {0, 1080}},
        {"bottom left of primary", QRectF(0, 0, 1920, 1080), {0, 1080}, {0, 0}},
        {"inside primary", QRectF(0, 0, 1920, 1080), {100, 50}, {100, 1030}},
        {"offset primary, its bottom left", QRectF(2560, 200, 1440, 900), {2560, 1100}, {0, 0}},
        {"offset primary, its top left", QRectF(2560, 200, 1440, 900), {2560, 200}, {0, 900}},
        {"offset primary, other display", QRectF(2560, 200, 1440, 900), {0, 0}, {-2560, 1100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenSpace space(c.primary);
        EXPECT_EQ(space.fromQt(c.qtPoint), c.point);
        EXPECT_EQ(space.toQt(c.point), c.qtPoint);
    }
}

TEST(ScreenSpaceTest, RectanglesKeepTheirSizeAndSwapTopForBottom) {
    const ScreenSpace space(QRectF(0, 0, 1920, 1080));

    EXPECT_EQ(space.fromQt(QRectF(100, 50, 200, 100)), Rect(100, 930, 200, 100));
    EXPECT_EQ(space.toQt(Rect(100, 930, 200, 100)), QRectF(100, 50, 200, 100));
    EXPECT_EQ(space.toQt(Rect(300, 1030, -200, -100)), QRectF(100, 50, 200, 100));
    EXPECT_EQ(space.fromQt(QRectF(300, 150, -200, -100)), Rect(100, 930, 200, 100));
}

} // namespace
} // namespace vistrel
