#include "VistrelKit/Rendering/AnnotationDrawing.h"

#include "RenderingFixtures.h"

#include "VistrelKit/Rendering/ImageRenderer.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

Annotation spanning(AnnotationKind kind, PixelRect rect) {
    Annotation made(kind);
    made.points = {{rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}};
    made.lineWidth = 4;
    made.fontSize = 20;
    return made;
}

QImage white(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(AnnotationDrawingTests, SpotlightsDimOnceAtTheStrongestOpacity) {
    Annotation first = spanning(AnnotationKind::spotlight, {10, 10, 20, 20});
    Annotation second = spanning(AnnotationKind::spotlight, {50, 10, 20, 20});
    second.appearance.spotlightOpacity = 0.4;
    EditState edits;
    edits.annotations = {first, second};
    const auto image = ImageRenderer::render(snapshotOf(white(100, 50), edits));
    ASSERT_TRUE(image);
    // White under black at 0.6 is 102; dimmed twice it would be 41.
    EXPECT_NEAR(qRed(image->pixel(40, 40)), 102, 1);
    EXPECT_EQ(image->pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image->pixel(60, 20), qRgb(255, 255, 255));
}

TEST(AnnotationDrawingTests, AnnotationsBeforeTheSpotlightAreDimmedAndThoseAfterAreNot) {
    Annotation before = spanning(AnnotationKind::rectangle, {60, 20, 20, 20});
    before.fillStyle = ShapeFillStyle::solid;
    before.color = InkColor{0, 0, 1};
    Annotation after = before;
    after.id = QUuid::createUuid();
    after.points = {{10, 20}, {30, 40}};
    EditState edits;
    edits.annotations = {before, spanning(AnnotationKind::spotlight, {0, 0, 1, 1}), after};
    const auto image = ImageRenderer::render(snapshotOf(white(100, 50), edits));
    ASSERT_TRUE(image);
    EXPECT_NEAR(qBlue(image->pixel(70, 30)), 102, 1);
    EXPECT_EQ(qBlue(image->pixel(20, 30)), 255);
}

TEST(AnnotationDrawingTests, RedactionsCoverWhateverTheirOpacityAndColour) {
    Annotation redaction = spanning(AnnotationKind::redact, {10.4, 10.4, 20, 20});
    redaction.opacity = 0.3;
    redaction.color = InkColor{1, 1, 1};
    EditState edits;
    edits.annotations = {redaction};
    QImage clear(50, 50, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const auto image = ImageRenderer::render(snapshotOf(clear, edits));
    ASSERT_TRUE(image);
    // The whole pixels the bounds touch, opaque grey, even over transparency.
    for (const QPoint point : {QPoint(10, 10), QPoint(30, 30), QPoint(20, 20)})
        EXPECT_EQ(image->pixel(point), qRgb(6, 6, 6));
    EXPECT_EQ(image->pixel(31, 31), 0u);
}

// A weak or zero blur radius must still hide what it covers: fine stripes become flat.
TEST(AnnotationDrawingTests, ABlurOfRadiusZeroStillHidesThePixels) {
    QImage stripes(120, 60, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    for (const double radius : {0.0, 1.0, 8.0}) {
        SCOPED_TRACE(radius);
        Annotation blur = spanning(AnnotationKind::redact, {20, 10, 80, 40});
        blur.redactionStyle = RedactionStyle::blur;
        blur.appearance.blurRadius = radius;
        EditState edits;
        edits.annotations = {blur};
        const auto image = ImageRenderer::render(snapshotOf(stripes, edits));
        ASSERT_TRUE(image);
        int lowest = 255;
        int highest = 0;
        for (int x = 40; x < 80; ++x) {
            lowest = std::min(lowest, qRed(image->pixel(x, 30)));
            highest = std::max(highest, qRed(image->pixel(x, 30)));
        }
        EXPECT_LT(highest - lowest, 24);
    }
}

TEST(AnnotationDrawingTests, AMosaicShowsTheBlockAverages) {
    QImage source(24, 12, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::black);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; x += 2)
            source.setPixel(x, y, qRgb(255, 255, 255));
    Annotation mosaic = spanning(AnnotationKind::redact, {0, 0, 24, 12});
    mosaic.redactionStyle = RedactionStyle::mosaic;
    EditState edits;
    edits.annotations = {mosaic};
    const auto image = ImageRenderer::render(snapshotOf(source, edits));
    ASSERT_TRUE(image);
    EXPECT_EQ(qRed(image->pixel(3, 3)), 128);
    EXPECT_EQ(qRed(image->pixel(18, 3)), 0);
}

// With one device pixel per source pixel the margin of a width-4 stroke is 2 + 2.
TEST(AnnotationDrawingTests, CullingKeepsStrokesThatMayReachIntoView) {
    const struct {
        AnnotationKind kind;
        double gap;
        bool outside;
    } cases[] = {{AnnotationKind::rectangle, 3, false},
                 {AnnotationKind::rectangle, 5, true},
                 {AnnotationKind::arrow, 15, false},
                 {AnnotationKind::text, 500, false},
                 {AnnotationKind::callout, 500, false}};
    QImage canvas = white(100, 100);
    QPainter painter(&canvas);
    painter.setClipRect(QRect(0, 0, 50, 100));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + std::to_string(c.gap));
        Annotation annotation = spanning(c.kind, {50 + c.gap, 10, 30, 30});
        if (c.kind == AnnotationKind::callout)
            annotation.points.insert(annotation.points.begin(), PixelPoint{600, 0});
        EXPECT_EQ(AnnotationDrawing::isOutsideClip(annotation, painter), c.outside);
    }
    painter.setClipping(false);
    EXPECT_FALSE(
        AnnotationDrawing::isOutsideClip(spanning(AnnotationKind::line, {500, 0, 1, 1}), painter));
}

TEST(AnnotationDrawingTests, APreparedPenIsHitByItsStrokedOutline) {
    Annotation pen(AnnotationKind::pen);
    pen.points = {{10, 50}, {100, 50}, {190, 50}};
    pen.lineWidth = 6;
    pen.appearance.penSmoothing = 0.5;
    const QImage source = white(200, 100);
    const auto asset = ImageAsset::fromImage(source, QUuid::createUuid()).value();
    const auto resources = MarkupRenderResources::prepare(*asset, {pen}, {}).value();
    ASSERT_TRUE(resources.penPath(pen));
    EXPECT_TRUE(AnnotationDrawing::hitTest(pen, {100, 56.9}, 4, &resources));
    EXPECT_FALSE(AnnotationDrawing::hitTest(pen, {100, 57.2}, 4, &resources));
    EXPECT_FALSE(AnnotationDrawing::hitTest(pen, {100, 80}, 4, &resources));
}

} // namespace
} // namespace vistrel
