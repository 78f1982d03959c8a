#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/PresentationLayerView.h"
#include "App/Kit/Motion/ShotFrameLayer.h"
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
        image.setClock([this] { return seconds(clock); });
        effect->imageLayer = &image;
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

    // A layer of the effect's own, or one it put on the image.
    const PresentationLayer* layer(const QString& name) {
        if (const PresentationLayer* own = effect->layers()->root().find(name))
            return own;
        return image.find(name);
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
    // The shot image's layer: the snap scales it and the flash lies on it.
    PresentationLayer image{QStringLiteral("image")};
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
        // The flash lies on the image, which springs, and is gone once it has faded.
        EXPECT_EQ(shot.layer(QStringLiteral("captureArrivalFlash"))->superlayer(), &shot.image);
        shot.advance(250ms);
        EXPECT_NE(shot.layer(QStringLiteral("captureArrivalFlash")), nullptr);
        shot.advance(10ms);
        EXPECT_EQ(shot.layer(QStringLiteral("captureArrivalFlash")), nullptr);
        EXPECT_TRUE(shot.effect->isRunning());
        shot.advance(end - 270ms);
        EXPECT_TRUE(shot.effect->isRunning());
        shot.advance(10ms);
        EXPECT_FALSE(shot.effect->isRunning());
        EXPECT_TRUE(shot.effect->layers()->root().sublayers().empty());
        EXPECT_TRUE(shot.image.sublayers().empty());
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
    EXPECT_EQ(picture->presented(now).cornerRadius, 6);
    EXPECT_EQ(picture->superlayer()->find(QStringLiteral("shotFrame"))->presented(now).opacity, 1);
    EXPECT_EQ(landed, 0);
    transition.view()->tick();
    EXPECT_EQ(landed, 1);
    transition.finish();
    EXPECT_EQ(landed, 1);
}

// A shrink of a 1440x900 display on a clock of the test's, over a stand-in of the capture.
struct Shrink {
    explicit Shrink(bool dark = true) {
        QImage image(1440, 900, QImage::Format_RGB32);
        image.fill(dark ? QColor(40, 52, 70) : QColor(236, 240, 246));
        QPainter painter(&image);
        painter.fillRect(200, 150, 700, 420, dark ? QColor(90, 130, 200) : QColor(255, 255, 255));
        painter.end();
        transition.play(image, display, compact, dark, [] {});
        frame = qobject_cast<ShotFrameLayer*>(transition.view()->root().find("shotFrame"));
    }

    // The panel as it shows at `t` over a desktop of `background`.
    QImage still(double t, QColor background) const {
        QImage canvas(1440, 900, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(background);
        QPainter painter(&canvas);
        painter.translate(0, canvas.height());
        painter.scale(1, -1);
        transition.view()->root().paint(painter, begin + t);
        return canvas;
    }

    void save(double t, QColor background, const QString& name) const {
        const QString folder = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // The lower right quarter, where the shot lands.
        still(t, background).copy(720, 450, 720, 450).save(folder + "/" + name + ".png");
    }

    const double begin = 10;
    double now = begin;
    const Rect display{0, 0, 1440, 900};
    const Rect compact = FullscreenCaptureState::compactFrame(display, 1440.0 / 900.0);
    FullscreenCaptureTransition transition{
        {.clock = [this] { return now; }, .compositing = [] { return true; }}};
    ShotFrameLayer* frame = nullptr;
};

QRectF grown(const QRectF& rect, double by) {
    return rect.adjusted(-by, -by, by, by);
}

TEST(FullscreenCaptureTransitionTests, TheShadowsAndTheirMasksFollowTheFrame) {
    Shrink shrink;
    ASSERT_NE(shrink.frame, nullptr);
    EXPECT_TRUE(shrink.frame->drawsShadows());
    const QString key = QStringLiteral("fullscreenFrame.");
    EXPECT_TRUE(shrink.frame->ring().hasAnimation(key + "path"));
    EXPECT_TRUE(shrink.frame->keyline().hasAnimation(key + "path"));
    const QSizeF landing(345.6, 216);
    for (const PresentationLayer* shadow :
         {&shrink.frame->keyShadow(), &shrink.frame->contactShadow()}) {
        SCOPED_TRACE(shadow->name().toStdString());
        const PresentationLayer* mask = shadow->maskLayer();
        ASSERT_NE(mask, nullptr);
        for (const char* keyPath : {"shadowPath", "bounds", "position"})
            EXPECT_TRUE(shadow->hasAnimation(key + keyPath)) << keyPath;
        for (const char* keyPath : {"bounds", "position", "path"})
            EXPECT_TRUE(mask->hasAnimation(key + keyPath)) << keyPath;
        const PresentationAnimation* outline = shadow->animation(key + "shadowPath");
        ASSERT_EQ(outline->paths.size(), 61u);
        EXPECT_EQ(outline->paths.front().boundingRect(), QRectF(-1, -1, 1442, 902));

        // From the whole display to the landing frame, the shadow over the image's bounds and
        // its mask 54 points beyond them, as the frame is at each moment.
        for (const double t : {0.0, 0.3, 0.35, 0.42}) {
            SCOPED_TRACE(t);
            const double time = shrink.begin + t;
            const QSizeF size = shrink.frame->presented(time).frame.size();
            const QRectF bounds(QPointF(), size);
            EXPECT_EQ(shadow->presented(time).frame, bounds);
            EXPECT_EQ(shrink.frame->ring().presentedPath(LayerKey::path, time).boundingRect(),
                      grown(bounds, 0.5));
            EXPECT_EQ(shrink.frame->keyline().presentedPath(LayerKey::path, time).boundingRect(),
                      grown(bounds, 1.25));
            EXPECT_EQ(shadow->presentedPath(LayerKey::shadowPath, time).boundingRect(),
                      grown(bounds, 1));
            EXPECT_EQ(mask->presented(time).frame, grown(bounds, 54));
            // The hole: the shadow shows round the image and within its reach, never on it.
            const QPainterPath shows = *shadow->presentedMask(time);
            EXPECT_EQ(shows.fillRule(), Qt::OddEvenFill);
            EXPECT_EQ(shows.boundingRect(), grown(bounds, 54));
            EXPECT_FALSE(shows.contains(bounds.center()));
            EXPECT_FALSE(shows.contains(QPointF(3, 3))); // inside the image's corner
            EXPECT_TRUE(shows.contains(QPointF(size.width() / 2, -20)));
            EXPECT_TRUE(shows.contains(QPointF(size.width() + 40, size.height() / 2)));
            EXPECT_FALSE(shows.contains(QPointF(size.width() / 2, -60)));
        }
        const QSizeF landed = shadow->presented(shrink.begin + 0.42).frame.size();
        EXPECT_NEAR(landed.width(), landing.width(), 1e-9);
        EXPECT_NEAR(landed.height(), landing.height(), 1e-9);
    }
}

TEST(FullscreenCaptureTransitionTests, TheShrinkingShotCastsTheLandedWindowsShadows) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        Shrink shrink(dark);
        const QColor desktop = dark ? QColor(28, 30, 36) : QColor(214, 222, 232);
        const QImage landed = shrink.still(0.42, desktop);
        // The landing frame in the still's y-down pixels.
        const QRect image(1070, 660, 346, 216);
        const auto darkening = [&](const QImage& still, int x, int y) {
            return qGray(desktop.rgb()) - qGray(still.pixel(x, y));
        };
        // The shadows fall below the image, hug its sides and end within their reach.
        EXPECT_GT(darkening(landed, image.center().x(), image.bottom() + 8), 12);
        EXPECT_GT(darkening(landed, image.center().x(), image.bottom() + 8),
                  darkening(landed, image.center().x(), image.top() - 8));
        EXPECT_GT(darkening(landed, image.left() - 3, image.center().y()), 0);
        EXPECT_EQ(darkening(landed, image.left() - 58, image.center().y()), 0);
        // While the frame fades in, so does the shadow.
        const QImage fading = shrink.still(0.35, desktop);
        const QRectF at =
            shrink.transition.view()->root().find("image")->presented(shrink.begin + 0.35).frame;
        const int x = int(at.center().x());
        const int belowY = 900 - int(at.top()) + 8;
        EXPECT_GT(darkening(fading, x, belowY), 0);
        EXPECT_LT(darkening(fading, x, belowY),
                  darkening(landed, image.center().x(), image.bottom() + 8));
        for (const double t : {0.3, 0.35, 0.42})
            shrink.save(
                t, desktop,
                QStringLiteral("shrink-%1-%2").arg(dark ? "dark" : "light").arg(int(t * 100)));
    }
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

TEST(FullscreenCaptureTransitionTests, AChangedAccessibilityOptionLandsTheShrinkAtOnce) {
    auto& environment = ChromeEnvironment::shared();
    int landed = 0;
    FullscreenCaptureTransition transition(
        {.clock = [] { return 0.0; }, .compositing = [] { return true; }});
    transition.play(QImage(10, 10, QImage::Format_RGB32), Rect(0, 0, 100, 100),
                    Rect(50, 10, 40, 40), false, [&] { ++landed; });
    ASSERT_NE(transition.panel(), nullptr);
    environment.setOptions({.increaseContrast = true});
    EXPECT_EQ(landed, 1);
    EXPECT_TRUE(transition.panel() == nullptr || !transition.panel()->isVisible());
    transition.finish();
    EXPECT_EQ(landed, 1);
    environment.setOptions({});
}

TEST(FullscreenCaptureTransitionTests, ReducedTransparencyDropsTheFlashButNotTheShrink) {
    auto& environment = ChromeEnvironment::shared();
    environment.setOptions({.reduceTransparency = true});
    const int before = int(QApplication::topLevelWidgets().size());
    FullscreenCaptureTransition::flash(Rect(0, 0, 800, 600), {.compositing = [] { return true; }});
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
    {
        Shrink shrink;
        ASSERT_NE(shrink.frame, nullptr);
        // The dark ring as reduced transparency draws it.
        EXPECT_NEAR(shrink.frame->ringColor().alphaF(), 0.6, 0.004);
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
