#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/PresentationLayerView.h"
#include "App/Palette/CaptureArrivalEffect.h"
#include "App/Palette/FullscreenCaptureTransition.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Palette/FullscreenCaptureState.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>

namespace vistrel {
namespace {

using namespace std::chrono_literals;

double seconds(const ManualClock& clock) {
    return std::chrono::duration<double>(clock.now()).count();
}

// A shot image on screen with the effect laid over it, on a clock of the test's.
struct ArrivingShot {
    explicit ArrivingShot(const QString& style = QStringLiteral("snapSweep"),
                          const QString& theme = QStringLiteral("mint")) {
        (void)preferences->set(QStringLiteral("arrivalEffectStyle"), UserDefaultsValue(style));
        (void)preferences->set(QStringLiteral("beamTheme"), UserDefaultsValue(theme));
        window.resize(320, 200);
        window.setStyleSheet(QStringLiteral("background: #3a4f6b"));
        effect = new CaptureArrivalEffect(&window, &clock, preferences.get());
        effect->setGeometry(20, 20, 280, 160);
        window.show();
        QApplication::processEvents();
    }

    void advance(std::chrono::milliseconds step) {
        clock.advance(step);
        drain();
        effect->layers()->tick();
    }

    // Cancelled tasks still leave the clock's queue when they resume.
    ~ArrivingShot() {
        delete effect;
        drain();
    }

    static void drain() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    const PresentationLayer* layer(const QString& name) {
        return effect->layers()->root().find(name);
    }

    // The effect at this moment, over a stand-in of the shot image.
    void still(const QString& name) {
        const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window.grab().save(folder + "/" + name + ".png");
    }

    ManualClock clock{100s};
    std::unique_ptr<UserDefaults> preferences = UserDefaults::inMemory();
    QWidget window;
    CaptureArrivalEffect* effect = nullptr;
};

TEST(CaptureArrivalEffectTests, ASnapEndsAt048AndASweepAt122) {
    for (const auto& [style, end] : {std::pair{QStringLiteral("snap"), 480ms},
                                     std::pair{QStringLiteral("snapSweep"), 1220ms}}) {
        ArrivingShot shot(style);
        shot.effect->beginCapturePresentation();
        shot.effect->play(true, true, false, false);
        ASSERT_TRUE(shot.effect->isRunning()) << style.toStdString();
        EXPECT_EQ(shot.layer(QStringLiteral("captureArrivalBorder")) != nullptr,
                  style == QStringLiteral("snapSweep"));
        ASSERT_NE(shot.layer(QStringLiteral("captureArrivalFlash")), nullptr);
        EXPECT_NEAR(shot.layer(QStringLiteral("captureArrivalFlash"))
                        ->presented(seconds(shot.clock))
                        .opacity,
                    0.6, 1e-9);
        shot.advance(end - 10ms);
        EXPECT_TRUE(shot.effect->isRunning());
        shot.advance(10ms);
        EXPECT_FALSE(shot.effect->isRunning());
        EXPECT_TRUE(shot.effect->layers()->root().sublayers().empty());
    }
}

TEST(CaptureArrivalEffectTests, NothingReadyFor06SecondsFinishesForGood) {
    ArrivingShot shot;
    shot.effect->beginCapturePresentation();
    shot.effect->play(false, true, false, false);
    shot.advance(300ms);
    shot.effect->play(true, false, false, false);
    EXPECT_FALSE(shot.effect->isRunning());
    shot.advance(300ms);
    EXPECT_TRUE(shot.effect->eligibility().consumed());
    shot.effect->play(true, true, false, false);
    EXPECT_FALSE(shot.effect->isRunning());
    shot.effect->beginCapturePresentation();
    shot.effect->play(true, true, false, false);
    EXPECT_FALSE(shot.effect->isRunning());
}

TEST(CaptureArrivalEffectTests, AResizeStopsItAndAMoveDoesNot) {
    ArrivingShot shot;
    shot.effect->beginCapturePresentation();
    shot.effect->play(true, true, false, false);
    shot.effect->move(30, 30);
    EXPECT_TRUE(shot.effect->isRunning());
    shot.effect->resize(281, 160);
    EXPECT_FALSE(shot.effect->isRunning());
}

TEST(CaptureArrivalEffectTests, StyleOffReducedMotionOrATinyViewAddNothing) {
    {
        ArrivingShot shot(QStringLiteral("off"));
        shot.effect->beginCapturePresentation();
        shot.effect->play(true, true, false, false);
        EXPECT_FALSE(shot.effect->isRunning());
        EXPECT_TRUE(shot.effect->eligibility().consumed());
    }
    {
        ArrivingShot shot;
        shot.effect->beginCapturePresentation();
        shot.effect->play(true, true, true, false);
        EXPECT_FALSE(shot.effect->isRunning());
        EXPECT_TRUE(shot.effect->layers()->root().sublayers().empty());
    }
    {
        ArrivingShot shot;
        shot.effect->resize(3, 100);
        shot.effect->beginCapturePresentation();
        shot.effect->play(true, true, false, false);
        EXPECT_FALSE(shot.effect->isRunning());
    }
}

TEST(CaptureArrivalEffectTests, ReducedTransparencyHasNoFlashAndAFullBeam) {
    ArrivingShot shot;
    shot.effect->beginCapturePresentation();
    shot.effect->play(true, true, false, true);
    EXPECT_EQ(shot.layer(QStringLiteral("captureArrivalFlash")), nullptr);
    shot.advance(500ms);
    EXPECT_NEAR(
        shot.layer(QStringLiteral("captureArrivalSweep"))->presented(seconds(shot.clock)).opacity,
        1.0, 1e-9);
}

TEST(CaptureArrivalEffectTests, AChangedThemeStopsARunningEffect) {
    ArrivingShot shot;
    shot.effect->beginCapturePresentation();
    shot.effect->play(true, true, false, false);
    shot.effect->refreshPresentation();
    EXPECT_TRUE(shot.effect->isRunning());
    (void)shot.preferences->set(QStringLiteral("beamTheme"),
                                UserDefaultsValue(QStringLiteral("coral")));
    shot.effect->refreshPresentation();
    EXPECT_FALSE(shot.effect->isRunning());
}

TEST(CaptureArrivalEffectTests, StillsInMintAndCoral) {
    for (const QString& theme : {QStringLiteral("mint"), QStringLiteral("coral")}) {
        ArrivingShot shot(QStringLiteral("snapSweep"), theme);
        shot.effect->beginCapturePresentation();
        shot.effect->play(true, true, false, false);
        shot.advance(700ms);
        const PresentationLayer* beam = shot.layer(QStringLiteral("captureArrivalSweep"));
        ASSERT_NE(beam, nullptr);
        EXPECT_NEAR(beam->presented(seconds(shot.clock)).opacity, 0.88, 1e-6);
        EXPECT_EQ(beam->conicStops()->at(2).second, CaptureArrivalEffect::beamColor(false, theme));
        shot.still(QStringLiteral("arrival-") + theme);
    }
    EXPECT_EQ(CaptureArrivalEffect::beamColor(true, QStringLiteral("unknown")),
              QColor::fromRgbF(0.0, 0.96, 0.63));
}

TEST(FullscreenCaptureTransitionTests, TheShrinkLandsInTheCompactFrame) {
    double now = 10;
    FullscreenCaptureTransition transition(
        {.clock = [&] { return now; }, .compositing = [] { return true; }});
    const Rect display(0, 0, 1440, 900);
    const Rect compact = FullscreenCaptureState::compactFrame(display, 1440.0 / 900.0);
    int landed = 0;
    QImage image(1440, 900, QImage::Format_RGB32);
    image.fill(QColor(70, 120, 200));
    transition.play(image, display, compact, true, [&] { ++landed; });
    ASSERT_NE(transition.panel(), nullptr);
    PresentationLayer* picture = transition.view()->root().find(QStringLiteral("image"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->presented(now).frame, QRectF(0, 0, 1440, 900));
    now += FullscreenCaptureTransition::shrinkDuration;
    // In X coordinates: y down from the top of the display.
    const QRectF landing = picture->presented(now).frame;
    const QRectF inX(landing.x(), 900 - landing.bottom(), landing.width(), landing.height());
    EXPECT_NEAR(inX.x(), 1070.4, 1e-9);
    EXPECT_NEAR(inX.y(), 660, 1e-9);
    EXPECT_NEAR(inX.width(), 345.6, 1e-9);
    EXPECT_NEAR(inX.height(), 216, 1e-9);
    EXPECT_EQ(landed, 0);
    transition.view()->tick();
    EXPECT_EQ(landed, 1);
    transition.finish();
    EXPECT_EQ(landed, 1);
}

TEST(FullscreenCaptureTransitionTests, WithoutACompositorOrMotionItLandsAtOnce) {
    auto& environment = ChromeEnvironment::shared();
    for (const bool reduceMotion : {false, true}) {
        environment.setOptions({.reduceMotion = reduceMotion});
        FullscreenCaptureTransition transition(
            {.clock = [] { return 0.0; }, .compositing = [=] { return reduceMotion; }});
        int landed = 0;
        transition.play(QImage(10, 10, QImage::Format_RGB32), Rect(0, 0, 100, 100),
                        Rect(50, 10, 40, 40), false, [&] { ++landed; });
        EXPECT_EQ(landed, 1);
        EXPECT_EQ(transition.panel(), nullptr);
    }
    environment.setOptions({});
}

TEST(FullscreenCaptureTransitionTests, EachDisplayGetsItsOwnFlash) {
    const auto flashes = [] {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            shown += window->isVisible() && window->findChild<PresentationLayerView*>() ? 1 : 0;
        return shown;
    };
    const int before = flashes();
    for (const Rect& display :
         {Rect(0, 0, 800, 600), Rect(800, 0, 800, 600), Rect(1600, 0, 800, 600)})
        FullscreenCaptureTransition::flash(display, {.compositing = [] { return true; }});
    EXPECT_EQ(flashes(), before + 3);
    FullscreenCaptureTransition::flash(Rect(0, 0, 800, 600), {.compositing = [] { return false; }});
    EXPECT_EQ(flashes(), before + 3);
    runUntil([&] { return flashes() == before; });
}

} // namespace
} // namespace vistrel
