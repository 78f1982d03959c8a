#include "VistrelKit/Document/ImagePreviewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vistrel;

namespace {

const ImagePreviewGeometry wideImage(PixelSize(200, 100), Rect(0, 0, 100, 100));

} // namespace

TEST(ImagePreviewGeometryTests, ImageIsScaledToFitAndCentred) {
    EXPECT_EQ(wideImage.imageRect, Rect(0, 25, 100, 50));
    EXPECT_EQ(ImagePreviewGeometry(PixelSize(10, 20), Rect(10, 0, 400, 100)).imageRect,
              Rect(185, 0, 50, 100));
}

TEST(ImagePreviewGeometryTests, NothingIsShownWithoutPixelsOrRoom) {
    const struct {
        PixelSize pixels;
        Rect viewport;
    } cases[] = {{PixelSize(0, 10), Rect(0, 0, 100, 100)},
                 {PixelSize(10, 10), Rect(0, 0, 0, 100)},
                 {PixelSize(10, 10), Rect(0, 0, 100, std::nan(""))}};
    for (const auto& c : cases) {
        const ImagePreviewGeometry geometry(c.pixels, c.viewport);
        EXPECT_EQ(geometry.imageRect, Rect());
        EXPECT_FALSE(geometry.selection({0, 0}, {50, 50}));
    }
}

TEST(ImagePreviewGeometryTests, DragSelectsTheWholePixelsUnderIt) {
    EXPECT_EQ(wideImage.selection({10, 30}, {60, 70}), PixelRect(20, 10, 100, 80));
    EXPECT_EQ(wideImage.selection({60, 70}, {10, 30}), PixelRect(20, 10, 100, 80));
    // A drag past the image is cut to it.
    EXPECT_EQ(wideImage.selection({-20, 0}, {200, 200}), PixelRect(0, 0, 200, 100));
}

TEST(ImagePreviewGeometryTests, ClicksTinyDragsAndDragsBesideTheImageSelectNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Point from;
        Point to;
    } cases[] = {{{40, 40}, {40, 40}}, {{40, 40}, {41, 60}},  {{40, 40}, {60, 41}},
                 {{0, 0}, {50, 20}},   {{nan, 40}, {60, 60}}, {{40, 40}, {60, INFINITY}}};
    for (const auto& c : cases)
        EXPECT_FALSE(wideImage.selection(c.from, c.to)) << c.from.x << "," << c.from.y;
}

TEST(ImagePreviewGeometryTests, DisplayedIsTheInverseOfSelection) {
    EXPECT_EQ(wideImage.displayed(PixelRect(20, 10, 100, 80)), Rect(10, 30, 50, 40));
    EXPECT_EQ(
        ImagePreviewGeometry(PixelSize(0, 0), Rect(0, 0, 10, 10)).displayed(PixelRect(1, 1, 1, 1)),
        Rect());
}
