#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/ShotFrameLayer.h"
#include "App/Shot/ShotFrameView.h"
#include "VistrelKit/Palette/CaptureArrivalState.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QString opacity = QStringLiteral("opacity");
const QString strokeEnd = QStringLiteral("strokeEnd");
const QString shadowRadius = QStringLiteral("shadowRadius");
const QString shadowOpacity = QStringLiteral("shadowOpacity");
const QString transform = QStringLiteral("transform");

struct ManualClock {
    double now = 100;
    PresentationLayer::Clock clock() {
        return [this] { return now; };
    }
};

TEST(ShotFrameLayer, TheRingAndKeylineFollowAppearanceActivityAndAccessibility) {
    struct Case {
        bool dark, active, contrast, reduceTransparency;
        double ring, keyline;
    };
    const Case cases[] = {
        {false, true, false, false, 0.9, 0.2},  {false, false, false, false, 0.675, 0.2},
        {true, true, false, false, 0.42, 0.8},  {true, true, false, true, 0.6, 0.8},
        {false, false, false, true, 0.75, 0.2}, {true, true, true, false, 0.7, 1.0},
        {false, true, true, false, 1.0, 0.5},   {true, true, true, true, 0.7, 1.0},
        {true, false, true, true, 0.525, 1.0},
    };
    for (const Case& c : cases) {
        ShotFrameLayer layer;
        layer.configure({10, 20, 300, 200}, c.dark, c.active, c.contrast, c.reduceTransparency, 2);
        EXPECT_NEAR(layer.ringColor().alphaF(), c.ring, 0.004)
            << c.dark << c.active << c.contrast << c.reduceTransparency;
        EXPECT_NEAR(layer.keylineColor().alphaF(), c.keyline, 0.004);
        EXPECT_EQ(layer.ringColor().rgb(), qRgb(255, 255, 255));
        EXPECT_EQ(layer.keylineColor().rgb(), qRgb(0, 0, 0));
    }
}

TEST(ShotFrameLayer, ConfigureLaysTheOutlineOverTheImageAndKeepsTheLiftedShadows) {
    ShotFrameLayer layer;
    layer.configure({10, 20, 300, 200}, true, true, false, false, 2);
    EXPECT_EQ(layer.frame(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(layer.outline().imageBounds, QRectF(0, 0, 300, 200));
    EXPECT_EQ(layer.restingShadows(),
              (std::vector<ShotFrameLayer::Shadow>{{12, 0.66f}, {0.75, 0.5f}}));
    layer.setLifted(true, false, false);
    layer.configure({10, 20, 300, 200}, true, true, false, false, 2);
    EXPECT_DOUBLE_EQ(layer.keyShadow().value(shadowRadius), 19.2);
    EXPECT_NEAR(layer.keyShadow().value(shadowOpacity), 0.924, 1e-6);
    EXPECT_NEAR(layer.contactShadow().value(shadowOpacity), 0.7, 1e-6);
    EXPECT_DOUBLE_EQ(layer.value(transform), 1.03);
}

TEST(ShotFrameLayer, LiftingWithReducedMotionChangesOnlyTheShadowsAtOnce) {
    ShotFrameLayer layer;
    layer.configure({0, 0, 200, 100}, false, true, false, false, 2);
    layer.setLifted(true, true, true);
    EXPECT_TRUE(layer.isLifted());
    EXPECT_DOUBLE_EQ(layer.value(transform), 1.0);
    EXPECT_DOUBLE_EQ(layer.keyShadow().value(shadowRadius), 19.2);
    EXPECT_NEAR(layer.keyShadow().value(shadowOpacity), 0.28 * 1.4, 1e-6);
    const ShotFrameLayer& presented = layer;
    for (const PresentationLayer* part : {static_cast<const PresentationLayer*>(&presented),
                                          &presented.keyShadow(), &presented.contactShadow()}) {
        EXPECT_FALSE(part->isAnimating());
    }
}

TEST(ShotFrameLayer, AReversedLiftContinuesFromWhatIsOnScreen) {
    ManualClock time;
    ShotFrameLayer layer;
    layer.setClock(time.clock());
    layer.configure({0, 0, 200, 100}, false, true, false, false, 2);
    layer.setLifted(true, true, false);
    EXPECT_DOUBLE_EQ(layer.presentedValue(transform), 1.0);
    time.now += 0.07;
    const double halfway = layer.presentedValue(transform);
    const double halfwayRadius = layer.keyShadow().presentedValue(shadowRadius);
    EXPECT_GT(halfway, 1.0);
    EXPECT_LT(halfway, 1.03);
    EXPECT_GT(halfwayRadius, 12);
    EXPECT_LT(halfwayRadius, 19.2);

    layer.setLifted(false, true, false);
    EXPECT_DOUBLE_EQ(layer.value(transform), 1.0);
    EXPECT_DOUBLE_EQ(layer.presentedValue(transform), halfway);
    EXPECT_DOUBLE_EQ(layer.keyShadow().presentedValue(shadowRadius), halfwayRadius);
    time.now += 0.14;
    EXPECT_DOUBLE_EQ(layer.presentedValue(transform), 1.0);
    EXPECT_DOUBLE_EQ(layer.keyShadow().presentedValue(shadowRadius), 12);
}

TEST(ShotFrameLayer, AnArrivalWithStyleOffShowsTheRestingFrameAtOnce) {
    ShotFrameLayer layer;
    layer.configure({0, 0, 200, 100}, false, true, false, false, 2);
    layer.apply(CaptureArrivalState::state(0.3, "snapSweep", false, false, false, false));
    layer.animateArrival("off", false, PresentationLayer::mediaTime());
    EXPECT_FALSE(layer.ring().hasAnimation(QStringLiteral("frameArrival")));
    EXPECT_EQ(layer.ring().value(strokeEnd), 1);
    for (const PresentationLayer* part :
         {&layer.ring(), &layer.keyline(), &layer.keyShadow(), &layer.contactShadow()}) {
        EXPECT_EQ(part->value(opacity), 1);
    }
    layer.animateArrival("snapSweep", true, PresentationLayer::mediaTime());
    EXPECT_FALSE(layer.ring().isAnimating());
}

TEST(ShotFrameLayer, TheArrivalPlaysTheSampledStatesFromItsStartAndFinishesAtRest) {
    ManualClock time;
    ShotFrameLayer layer;
    layer.setClock(time.clock());
    layer.configure({0, 0, 200, 100}, false, true, false, false, 2);
    layer.animateArrival("snapSweep", false, time.now + 0.5);
    const PresentationAnimation* sweep = layer.ring().animation(QStringLiteral("frameArrival"));
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->keyTimes.size(), 245u);
    EXPECT_DOUBLE_EQ(sweep->duration, CaptureArrivalState::duration);
    EXPECT_TRUE(layer.keyline().hasAnimation(QStringLiteral("frameArrival")));

    // Before the start the resting frame shows; at a sample the state of that moment.
    EXPECT_EQ(layer.ring().presentedValue(strokeEnd), 1);
    time.now += 0.5 + 0.2;
    const CaptureArrivalState state =
        CaptureArrivalState::state(0.2, "snapSweep", false, false, false, false);
    EXPECT_NEAR(layer.ring().presentedValue(strokeEnd),
                layer.outline().strokeEnd(state.ringProgress), 1e-9);
    EXPECT_NEAR(layer.keyline().presentedValue(opacity), state.frameOpacity, 1e-6);

    layer.finishArrival();
    EXPECT_FALSE(layer.ring().isAnimating());
    EXPECT_FALSE(layer.keyShadow().isAnimating());
    EXPECT_EQ(layer.ring().presentedValue(strokeEnd), 1);
}

TEST(ShotFrameLayer, AStillOfTheArrivalSetsTheRingAndFrame) {
    ShotFrameLayer layer;
    layer.configure({0, 0, 100, 100}, false, true, false, false, 2);
    CaptureArrivalState state;
    state.ringProgress = 0.5;
    state.ringOpacity = 0.8f;
    state.frameOpacity = 0.4f;
    layer.apply(state);
    EXPECT_NEAR(layer.ring().value(strokeEnd), 0.5, 1e-6);
    EXPECT_NEAR(layer.ring().value(opacity), 0.8, 1e-6);
    EXPECT_NEAR(layer.contactShadow().value(opacity), 0.4, 1e-6);
}

TEST(ShotFrameLayer, ShadowsDrawOnlyOutsideTheImageAndBelowIt) {
    ShotFrameLayer layer;
    layer.setDrawsShadows(true);
    // The image at (60, 60) of the canvas, in the layers' y-up space.
    layer.configure({60, 80, 200, 100}, false, true, false, false, 1);
    QImage canvas(320, 240, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.translate(0, canvas.height());
        painter.scale(1, -1);
        layer.paint(painter, layer.now());
    }
    EXPECT_EQ(qAlpha(canvas.pixel(160, 110)), 0);                             // inside the image
    EXPECT_GT(qAlpha(canvas.pixel(160, 172)), qAlpha(canvas.pixel(160, 48))); // falls below
    EXPECT_EQ(qAlpha(canvas.pixel(2, 2)), 0);                                 // beyond its reach
    EXPECT_GT(qAlpha(canvas.pixel(59, 110)), 0); // the ring and keyline
}

TEST(ShotFrameView, ConfiguresWithTwiceTheScaleWithoutAWindowAndKnowsTransparentCorners) {
    ShotFrameView view(nullptr);
    view.setImageBounds({0, 0, 50, 40});
    EXPECT_EQ(view.decoration().contentsScale(), 2.0);

    QImage opaque(20, 20, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QImage cornered = clear;
    cornered.setPixel(19, 19, qRgba(0, 0, 0, 10));
    QImage thin(1, 20, QImage::Format_ARGB32);
    thin.fill(Qt::transparent);
    EXPECT_FALSE(ShotFrameView::hasTransparentCorners(opaque));
    EXPECT_TRUE(ShotFrameView::hasTransparentCorners(clear));
    EXPECT_FALSE(ShotFrameView::hasTransparentCorners(cornered));
    EXPECT_FALSE(ShotFrameView::hasTransparentCorners(thin));
}

} // namespace
} // namespace vistrel
