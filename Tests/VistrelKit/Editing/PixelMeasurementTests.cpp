#include "VistrelKit/Editing/PixelMeasurement.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

PixelMeasurement ruler(PixelPoint start, PixelPoint end) {
    return PixelMeasurement::make(start, end).value();
}

TEST(PixelMeasurementTests, DistanceExtentsAndAngle) {
    const PixelMeasurement measurement = ruler({0, 0}, {3, 4});
    EXPECT_EQ(measurement.distance(), 5);
    EXPECT_EQ(measurement.width(), 3);
    EXPECT_EQ(measurement.height(), 4);
    EXPECT_NEAR(measurement.angleDegrees(), 53.13, 0.01);
    EXPECT_EQ(ruler({5, 5}, {5, 5}).angleDegrees(), 0);
    EXPECT_TRUE(PixelMeasurement::make({1'000'000'000, 0}, {0, 0}));
    EXPECT_FALSE(PixelMeasurement::make({1'000'000'001, 0}, {0, 0}));
    EXPECT_FALSE(PixelMeasurement::make({double(INFINITY), 0}, {0, 0}));
}

TEST(PixelMeasurementTests, TheLabelBoxStaysInsideTheCanvas) {
    const struct {
        const char* name;
        PixelPoint start;
        PixelPoint end;
        PixelRect canvas;
        std::optional<PixelRect> box;
    } cases[] = {
        {"open canvas", {100, 100}, {300, 100}, {0, 0, 1000, 800}, PixelRect{206, 106, 380, 21}},
        {"to the right edge",
         {100, 100},
         {300, 100},
         {0, 0, 400, 800},
         PixelRect{206, 106, 194, 21}},
        {"pushed left", {389, 100}, {389, 100.5}, {0, 0, 400, 800}, PixelRect{379, 106.25, 21, 21}},
        {"tiny canvas", {1, 1}, {2, 2}, {0, 0, 15, 10}, PixelRect{0, 0, 15, 10}},
        {"anchor below", {10, 799}, {990, 799}, {0, 0, 1000, 800}, std::nullopt},
        {"on the right edge", {100, 100}, {1000, 100}, {0, 0, 1000, 800}, std::nullopt},
        {"no length", {100, 100}, {100, 100}, {0, 0, 1000, 800}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = ruler(c.start, c.end)
                              .annotations(QStringLiteral("5.00 px"), c.canvas, InkColor::redInk);
        ASSERT_EQ(bool(made), bool(c.box));
        if (!made)
            continue;
        const Annotation& label = (*made)[1];
        EXPECT_EQ(label.points.front(), (PixelPoint{c.box->x, c.box->y}));
        EXPECT_EQ(label.points.back(),
                  (PixelPoint{c.box->x + c.box->width, c.box->y + c.box->height}));
        EXPECT_EQ((*made)[0].kind, AnnotationKind::line);
        EXPECT_EQ((*made)[0].groupID, label.groupID);
    }
}

TEST(PixelMeasurementTests, LabelsAreBoundedByCharacters) {
    const PixelMeasurement measurement = ruler({100, 100}, {300, 100});
    const PixelRect canvas{0, 0, 1000, 800};
    EXPECT_TRUE(measurement.annotations(QString(256, QLatin1Char('x')), canvas, InkColor::black));
    EXPECT_FALSE(measurement.annotations(QString(257, QLatin1Char('x')), canvas, InkColor::black));
    EXPECT_FALSE(measurement.annotations(QString(), canvas, InkColor::black));
}

} // namespace
} // namespace vistrel
