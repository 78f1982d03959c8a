#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Motion/CurrentInputEvent.h"
#include "App/Kit/Motion/InterfaceMotion.h"
#include "App/Kit/Motion/WidgetLayer.h"
#include "KitFixture.h"

#include <QTest>

namespace vistrel {
namespace {

class InterfaceMotionTests : public KitTest {
protected:
    // A shown window, so that its views may animate.
    QWidget window;
    void SetUp() override {
        KitTest::SetUp();
        window.resize(400, 300);
        window.show();
        // An input event an earlier test sent is forgotten only once the event loop turns.
        QCoreApplication::processEvents();
    }
};

TEST_F(InterfaceMotionTests, PressDepthIsAtMostThreePointsOnTheLargerSide) {
    const struct {
        QSizeF size;
        double scale;
    } cases[] = {{{24, 24}, 0.955}, {{200, 30}, 0.985}, {{0.5, 0.5}, 0.955}, {{66, 10}, 0.955}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        EXPECT_NEAR(1 - InterfaceMotion::pressDepth(c.size), c.scale, 1e-9);
    }
}

TEST_F(InterfaceMotionTests, ScaleKeepsTheCentreInPlace) {
    const QTransform transform = InterfaceMotion::scaleAboutCentre({100, 40}, 0.97);
    EXPECT_NEAR(transform.dx(), 1.5, 1e-9);
    EXPECT_NEAR(transform.dy(), 0.6, 1e-9);
    EXPECT_EQ(transform.map(QPointF(50, 20)), QPointF(50, 20));
}

TEST_F(InterfaceMotionTests, PointerPressShrinksAndReleaseSpringsBack) {
    auto* button = new ChromeButton("checkmark", "Done", &window);
    button->show();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_NEAR(button->buttonLayer().transform().m11(), 0.955, 1e-9);
    ASSERT_TRUE(button->buttonLayer().hasAnimation(InterfaceMotion::pressKey));
    EXPECT_NEAR(button->buttonLayer().animation(InterfaceMotion::pressKey)->duration, 0.075, 1e-9);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_TRUE(button->buttonLayer().transform().isIdentity());
    const auto spring = button->buttonLayer().animation(InterfaceMotion::pressKey);
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->timing, InterfaceMotion::springTiming());
}

TEST_F(InterfaceMotionTests, NothingMovesWhereMotionIsNotAllowed) {
    auto* button = new ChromeButton("checkmark", "Done", &window);
    button->show();
    setOptions({.reduceMotion = true});
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->buttonLayer().transform().isIdentity());
    EXPECT_FALSE(button->buttonLayer().hasAnimation(InterfaceMotion::pressKey));
    QTest::mouseRelease(button, Qt::LeftButton);
    InterfaceMotion::confirm(button);
    EXPECT_FALSE(button->buttonLayer().hasAnimation(InterfaceMotion::pressKey));

    setOptions({});
    ChromeEnvironment::shared().setInterfaceProhibited(true);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_FALSE(button->buttonLayer().hasAnimation(InterfaceMotion::pressKey));
    QTest::mouseRelease(button, Qt::LeftButton);
}

TEST_F(InterfaceMotionTests, KeyboardActivationShowsNoMotion) {
    auto* button = new ChromeButton("checkmark", "Done", &window);
    button->show();
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->buttonLayer().transform().isIdentity());
    EXPECT_FALSE(button->buttonLayer().hasAnimation(InterfaceMotion::pressKey));
    QTest::keyRelease(button, Qt::Key_Space);
}

TEST_F(InterfaceMotionTests, DisablingAHeldButtonRestsAtOnce) {
    auto* button = new ChromeButton("checkmark", "Done", &window);
    button->show();
    QTest::mousePress(button, Qt::LeftButton);
    button->setEnabled(false);
    EXPECT_TRUE(button->buttonLayer().transform().isIdentity());
    EXPECT_FALSE(button->buttonLayer().hasAnimation(InterfaceMotion::pressKey));
}

TEST_F(InterfaceMotionTests, RevealPlaysOnlyForCapturesAndPointerActions) {
    auto* surface = new ChromeSurfaceView(ChromeSurfaceView::Kind::floatingBar, &window);
    surface->resize(200, 40);
    surface->show();
    WidgetLayer& layer = surface->surfaceLayer();

    Chrome::reveal(surface, false); // from the program itself
    EXPECT_FALSE(layer.hasAnimation(InterfaceMotion::arrivalKey));
    {
        const CurrentInputEvent::Scope key(QEvent::KeyPress, false);
        Chrome::reveal(surface, false);
        EXPECT_FALSE(layer.hasAnimation(InterfaceMotion::arrivalKey));
    }
    {
        const CurrentInputEvent::Scope release(QEvent::MouseButtonRelease);
        Chrome::reveal(surface, false);
    }
    auto arrival = layer.animation(InterfaceMotion::arrivalKey);
    ASSERT_TRUE(arrival);
    EXPECT_NEAR(arrival->transform->first.m11(), 0.985, 1e-9);
    EXPECT_NEAR(arrival->transform->first.dy(), 0.015 * 20 + 3, 1e-9);

    Chrome::reveal(surface, true);
    arrival = layer.animation(InterfaceMotion::arrivalKey);
    EXPECT_NEAR(arrival->transform->first.m11(), 0.965, 1e-9);
    EXPECT_NEAR(arrival->opacityDuration, 0.12, 1e-9);
    EXPECT_TRUE(layer.transform().isIdentity()); // the model stays in place

    setOptions({.reduceMotion = true}); // a later refresh drops a running arrival
    EXPECT_FALSE(layer.hasAnimation(InterfaceMotion::arrivalKey));
}

TEST_F(InterfaceMotionTests, SpringSettlesNearRestAtItsCutOff) {
    const LayerTiming spring = InterfaceMotion::springTiming();
    EXPECT_DOUBLE_EQ(spring.progress(0, 0.3), 0);
    EXPECT_NEAR(spring.progress(0.3, 0.3), 1, 0.03);
    double peak = 0;
    for (double t = 0; t <= 0.3; t += 0.005)
        peak = std::max(peak, spring.progress(t, 0.3));
    EXPECT_GT(peak, 1.0); // an underdamped spring overshoots a little
    EXPECT_LT(peak, 1.15);
}

} // namespace
} // namespace vistrel
