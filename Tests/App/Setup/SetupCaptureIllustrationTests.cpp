#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Setup/SetupCaptureIllustration.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace vistrel {
namespace {

QString picturePath(const QString& name) {
    return QDir(qEnvironmentVariable("VISTREL_TEST_PICTURES", QDir::tempPath())).filePath(name);
}

// Every test starts light, with no accessibility options, and leaves it so.
class SetupCaptureIllustrationTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ChromeEnvironment::shared().setAppearance(Appearance::light);
        ChromeEnvironment::shared().setOptions({});
        ChromeEnvironment::shared().setInterfaceProhibited(false);
    }

    // The illustration in a window of its own, shown and exposed.
    std::unique_ptr<SetupCaptureIllustration> shown() {
        auto view = std::make_unique<SetupCaptureIllustration>(nullptr, defaults.get());
        view->resize(440, 176);
        view->show();
        runUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); });
        return view;
    }

    // The loop's animations on its layers, by layer and key.
    static std::vector<const PresentationAnimation*>
    loopAnimations(const SetupCaptureIllustration& view, std::size_t* keys = nullptr) {
        std::vector<const PresentationAnimation*> found;
        std::size_t count = 0;
        for (PresentationLayer* layer : view.animatedLayers())
            for (const QString key :
                 {"hero.path", "hero.opacity", "hero.contents", "hero.bounds", "hero.position",
                  "hero.transform.scale", "hero.shadowOpacity", "hero.transform.rotation.z"})
                if (layer->hasAnimation(key)) {
                    ++count;
                    found.push_back(layer->animation(key));
                }
        if (keys)
            *keys = count;
        return found;
    }

    // What the tree presents at its root's clock, rendered at the view's size.
    static QImage rendered(SetupCaptureIllustration& view, PresentationLayer& layer,
                           double scale = 2) {
        QImage picture((QSizeF(view.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.scale(scale, scale);
        painter.translate(0, view.height());
        painter.scale(1, -1);
        layer.paint(painter, layer.now());
        return picture;
    }

    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
};

TEST_F(SetupCaptureIllustrationTest, ANewViewRestsOnTheStillFrame) {
    SetupCaptureIllustration view(nullptr, defaults.get());
    EXPECT_FALSE(view.isRunning());
    EXPECT_FALSE(view.root().isAnimating());
    const OnboardingHeroState still = OnboardingHeroState::state(3.5, false);
    EXPECT_EQ(view.layer("dim")->value(LayerKey::opacity), 0);
    EXPECT_EQ(view.layer("border")->value(LayerKey::opacity), 0);
    EXPECT_EQ(view.layer("badge")->value(LayerKey::opacity), 0);
    EXPECT_EQ(view.layer("shot")->value(LayerKey::opacity), 1);
    EXPECT_EQ(view.layer("shot")->value(LayerKey::transform), 1);
    EXPECT_FLOAT_EQ(float(view.layer("shot")->value("shadowOpacity")), still.shadowOpacity);
    EXPECT_NEAR(still.shadowOpacity, 0.5, 1e-6);
    EXPECT_EQ(view.layer("action")->value(LayerKey::opacity), 1);
    EXPECT_EQ(view.layer("cursor")->value(LayerKey::opacity), 0);
    EXPECT_EQ(view.layer("sweepViewport")->value(LayerKey::opacity), 0);
    EXPECT_EQ(view.height(), 176);
}

TEST_F(SetupCaptureIllustrationTest, AVisibleViewCarriesTheWholeLoopBegunAtOneInstant) {
    const auto view = shown();
    ASSERT_TRUE(view->isRunning());
    std::size_t keys = 0;
    const auto animations = loopAnimations(*view, &keys);
    EXPECT_EQ(keys, 19u);
    std::set<double> begins;
    for (const PresentationAnimation* animation : animations) {
        EXPECT_EQ(animation->keyframeCount(), 313u);
        EXPECT_DOUBLE_EQ(animation->duration, 5.2);
        EXPECT_EQ(animation->repeatCount, PresentationAnimation::endless);
        begins.insert(animation->beginTime);
    }
    EXPECT_EQ(begins.size(), 1u);
    for (const QString key : {"hero.opacity", "hero.contents", "hero.bounds", "hero.position"})
        EXPECT_TRUE(view->layer("badge")->animation(key)->discrete) << key.toStdString();
    EXPECT_FALSE(view->layer("shot")->animation("hero.opacity")->discrete);

    // Asked again while it plays, it keeps the loop it has.
    view->updatePlayback();
    EXPECT_EQ(loopAnimations(*view).front()->beginTime, *begins.begin());
    EXPECT_TRUE(view->root().isAnimating());
}

TEST_F(SetupCaptureIllustrationTest, EveryTrackValueIsWhatApplyingThatMomentSets) {
    SetupCaptureIllustration view(nullptr, defaults.get());
    std::vector<OnboardingHeroState> samples;
    for (int index = 0; index < 313; ++index)
        samples.push_back(OnboardingHeroState::state(index / 60.0, false));
    const auto tracks = view.animationTracks(samples);
    ASSERT_EQ(tracks.size(), 19u);
    for (const int index : {0, 60, 100, 200, 312}) {
        SCOPED_TRACE(index);
        view.apply(samples[std::size_t(index)]);
        for (const auto& track : tracks) {
            for (const PresentationAnimation& animation : track.animations) {
                const std::size_t at = std::size_t(index);
                if (animation.animatesImage())
                    EXPECT_EQ(animation.images[at], track.layer->contents());
                else if (animation.animatesPath())
                    EXPECT_EQ(animation.paths[at], track.layer->path(animation.keyPath));
                else
                    EXPECT_NEAR(animation.values[at], track.layer->value(animation.keyPath), 1e-6)
                        << track.layer->name().toStdString() << " "
                        << animation.keyPath.toStdString();
            }
        }
    }
}

TEST_F(SetupCaptureIllustrationTest, HidingOrReducedMotionStopsTheLoopOnTheStillFrame) {
    const auto view = shown();
    ASSERT_TRUE(view->isRunning());
    view->hide();
    EXPECT_FALSE(view->isRunning());
    EXPECT_FALSE(view->root().isAnimating());
    EXPECT_EQ(view->layer("shot")->value(LayerKey::opacity), 1);
    view->show();
    runUntil([&] { return view->isRunning(); });
    EXPECT_TRUE(view->isRunning());

    ChromeEnvironment::shared().setOptions({.reduceMotion = true});
    EXPECT_FALSE(view->isRunning());
    EXPECT_FALSE(view->root().isAnimating());
    ChromeEnvironment::shared().setOptions({});
    EXPECT_TRUE(view->isRunning());
}

TEST_F(SetupCaptureIllustrationTest, WithReducedTransparencyTheFlashNeverShows) {
    ChromeEnvironment::shared().setOptions({.reduceTransparency = true});
    const auto view = shown();
    const PresentationAnimation* flash = view->layer("flash")->animation("hero.opacity");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->values, std::vector<double>(313, 0.0));
    SetupCaptureIllustration still(nullptr, defaults.get());
    still.apply(OnboardingHeroState::state(1.6, false));
    EXPECT_EQ(still.layer("flash")->value(LayerKey::opacity), 0);
}

TEST_F(SetupCaptureIllustrationTest, TheBadgeImageOfOneSizeIsDrawnOnce) {
    SetupCaptureIllustration::BadgeCache cache;
    const auto first =
        SetupCaptureIllustration::badgeSample(OnboardingHeroState::state(3, false), cache);
    const auto second =
        SetupCaptureIllustration::badgeSample(OnboardingHeroState::state(4, false), cache);
    EXPECT_EQ(first.image.cacheKey(), second.image.cacheKey());
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(first.image.size(), QSize(int(2 * first.frame.width()), 28));
    EXPECT_EQ(first.frame.height(), 14);
    EXPECT_EQ(first.frame.topLeft(), QPointF(137, 48 - 18));
}

TEST_F(SetupCaptureIllustrationTest, AnUnknownBeamThemeGivesTheDefaultBeam) {
    const auto beamAt = [&](const std::optional<QString>& theme) {
        if (theme)
            (void)defaults->set("beamTheme", *theme);
        SetupCaptureIllustration view(nullptr, defaults.get());
        return view.layer("sweep")->conicStops()->at(1).second;
    };
    const QColor mint = beamAt(std::nullopt);
    EXPECT_EQ(beamAt(QStringLiteral("lavender")), mint);
    EXPECT_NE(beamAt(QStringLiteral("coral")), mint);
    EXPECT_EQ(beamAt(QStringLiteral("mint")), mint);
}

TEST_F(SetupCaptureIllustrationTest, AWideViewStretchesTheSceneAcrossIt) {
    SetupCaptureIllustration view(nullptr, defaults.get());
    view.interfaceInUse = [] { return false; };
    view.resize(880, 176);
    // Laid out now, as a snapshot does.
    ASSERT_TRUE(view.frozenLayerForSnapshot(3.5));
    const PresentationLayer::Presented scene = view.scene().presented(view.now());
    EXPECT_DOUBLE_EQ(scene.scaleX * scene.frame.width(), 880);
    EXPECT_DOUBLE_EQ(scene.scaleY * scene.frame.height(), 176);
    EXPECT_EQ(scene.frame.center(), QPointF(440, 88));
    // The dark action bar, between its dots at (196, 32) in the scene, lands at twice its x;
    // where it would be unstretched there is desktop.
    const QImage picture = rendered(view, view.root(), 1);
    EXPECT_LT(picture.pixelColor(392, 176 - 32).lightness(), 60);
    EXPECT_GT(picture.pixelColor(196, 176 - 32).lightness(), 150);
    picture.save(picturePath("vistrel-setup-illustration-880.png"));
}

TEST_F(SetupCaptureIllustrationTest, FrozenFramesShowTheirMomentAndAreRefusedWhileAWindowShows) {
    SetupCaptureIllustration view(nullptr, defaults.get());
    // A hidden run: nothing of the application is in use.
    view.interfaceInUse = [] { return false; };
    view.resize(440, 176);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(appearance);
        const QString look = appearance == Appearance::dark ? "dark" : "light";
        const auto desktopOnly = view.frozenLayerForSnapshot(0);
        ASSERT_TRUE(desktopOnly);
        EXPECT_EQ(desktopOnly->method, SetupCaptureIllustration::frozenMethod);
        for (const QString name : {"cursor", "dim", "shot", "sweepViewport", "action"})
            EXPECT_EQ(view.layer(name)->value(LayerKey::opacity), 0) << name.toStdString();
        rendered(view, *desktopOnly->layer)
            .save(picturePath("vistrel-setup-illustration-0s-" + look + ".png"));

        const auto still = view.frozenLayerForSnapshot(3.5);
        ASSERT_TRUE(still);
        EXPECT_EQ(view.layer("shot")->value(LayerKey::opacity), 1);
        rendered(view, *still->layer)
            .save(picturePath("vistrel-setup-illustration-3.5s-" + look + ".png"));
    }
    // With reduced motion every moment is the still one.
    ChromeEnvironment::shared().setOptions({.reduceMotion = true});
    ASSERT_TRUE(view.frozenLayerForSnapshot(0));
    EXPECT_EQ(view.layer("shot")->value(LayerKey::opacity), 1);
    ChromeEnvironment::shared().setOptions({});

    const auto playing = shown();
    ASSERT_TRUE(playing->isRunning());
    const auto refused = playing->frozenLayerForSnapshot(1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain(), QStringLiteral("Vistrel.Setup"));
    EXPECT_TRUE(playing->isRunning()) << "a refusal leaves the loop alone";
}

} // namespace
} // namespace vistrel
