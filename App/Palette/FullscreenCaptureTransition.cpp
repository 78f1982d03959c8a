#include "App/Palette/FullscreenCaptureTransition.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/ShotFrameLayer.h"
#include "App/Palette/EffectWindows.h"
#include "Platform/Desktop/DesktopCompositing.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Palette/FullscreenCaptureState.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <iterator>

namespace vistrel {

namespace {

using Environment = FullscreenCaptureTransition::Environment;

// Samples of the shrink after its first, one every 7 ms.
constexpr int sampleCount = 60;

Environment resolved(Environment environment) {
    if (!environment.clock)
        environment.clock = &PresentationLayer::mediaTime;
    if (!environment.compositing)
        environment.compositing = DesktopCompositing::isActive;
    return environment;
}

ScreenSpace screenSpace() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSpace(primary ? QRectF(primary->geometry()) : QRectF());
}

// An informing window over the display with an effect view filling it.
PresentationLayerView* viewOver(const Rect& display, const PresentationLayer::Clock& clock) {
    QWidget* panel = EffectWindows::informing();
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setGeometry(screenSpace().toQt(display).toRect());
    auto* view = new PresentationLayerView(clock, panel);
    view->setGeometry(panel->rect());
    view->root().setFrame(QRectF(0, 0, panel->width(), panel->height()));
    return view;
}

// From global screen points to the panel over `display`, both y up.
QRectF local(const Rect& rect, const Rect& display) {
    return QRectF(rect.minX() - display.minX(), rect.minY() - display.minY(), rect.width(),
                  rect.height());
}

QString decorationKey(const QString& keyPath) {
    return QStringLiteral("fullscreenFrame.") + keyPath;
}

// The samples of the shrink as keyframe animations of its layers, all from one begin time so
// that the image, its decoration and both shadows move in step.
class ShrinkTracks {
public:
    ShrinkTracks(std::vector<FullscreenCaptureState> samples, const Rect& display, double begin)
        : m_samples(std::move(samples))
        , m_display(display)
        , m_begin(begin) {
        for (const FullscreenCaptureState& sample : m_samples)
            m_shapes.emplace_back(QSizeF(sample.frame.width(), sample.frame.height()));
    }

    template <class ValueOf>
    PresentationAnimation values(const QString& keyPath, const ValueOf& valueOf) const {
        std::vector<double> values;
        for (const FullscreenCaptureState& sample : m_samples)
            values.push_back(double(valueOf(sample)));
        return PresentationAnimation::sampled(keyPath, std::move(values), m_begin,
                                              FullscreenCaptureTransition::shrinkDuration);
    }

    // A path of the decoration round each sample's image.
    template <class PathOf>
    PresentationAnimation paths(const QString& keyPath, const PathOf& pathOf) const {
        std::vector<QPainterPath> paths;
        for (const ShotFrameLayer::Shape& shape : m_shapes)
            paths.push_back(pathOf(shape));
        return PresentationAnimation::sampledPaths(keyPath, std::move(paths), m_begin,
                                                   FullscreenCaptureTransition::shrinkDuration);
    }

    // The image's centre in the panel.
    std::vector<PresentationAnimation> position() const {
        return {values(LayerKey::positionX,
                       [&](const auto& s) { return local(s.frame, m_display).center().x(); }),
                values(LayerKey::positionY,
                       [&](const auto& s) { return local(s.frame, m_display).center().y(); })};
    }
    // The image's size, grown by `margin` on every side.
    std::vector<PresentationAnimation> bounds(double margin = 0) const {
        return {
            values(LayerKey::width, [=](const auto& s) { return s.frame.width() + 2 * margin; }),
            values(LayerKey::height, [=](const auto& s) { return s.frame.height() + 2 * margin; })};
    }
    // The image's centre in the decoration's own space.
    std::vector<PresentationAnimation> centre() const {
        return {values(LayerKey::positionX, [](const auto& s) { return s.frame.width() / 2; }),
                values(LayerKey::positionY, [](const auto& s) { return s.frame.height() / 2; })};
    }

private:
    std::vector<FullscreenCaptureState> m_samples;
    std::vector<ShotFrameLayer::Shape> m_shapes;
    Rect m_display;
    double m_begin;
};

const QString positionKey = QStringLiteral("position");
const QString boundsKey = QStringLiteral("bounds");

// The frame decoration follows the image: the frame's place and opacity, the paths of ring and
// keyline, and each shadow with its mask, which keeps the image's hole and its reach.
void followImage(ShotFrameLayer& frame, const ShrinkTracks& tracks) {
    using Shape = ShotFrameLayer::Shape;
    frame.addAnimationGroup(decorationKey(positionKey), tracks.position());
    frame.addAnimationGroup(decorationKey(boundsKey), tracks.bounds());
    frame.addAnimation(decorationKey(LayerKey::opacity),
                       tracks.values(LayerKey::opacity, [](const FullscreenCaptureState& s) {
                           return s.frameOpacity;
                       }));
    frame.ring().addAnimation(
        decorationKey(LayerKey::path),
        tracks.paths(LayerKey::path, [](const Shape& shape) { return shape.outline.path; }));
    frame.keyline().addAnimation(
        decorationKey(LayerKey::path),
        tracks.paths(LayerKey::path, [](const Shape& shape) { return shape.keyline; }));
    for (PresentationLayer* shadow : {&frame.keyShadow(), &frame.contactShadow()}) {
        shadow->addAnimation(
            decorationKey(LayerKey::shadowPath),
            tracks.paths(LayerKey::shadowPath, [](const Shape& shape) { return shape.shadow; }));
        shadow->addAnimationGroup(decorationKey(boundsKey), tracks.bounds());
        shadow->addAnimationGroup(decorationKey(positionKey), tracks.centre());
        PresentationLayer& mask = *shadow->maskLayer();
        mask.addAnimationGroup(decorationKey(boundsKey),
                               tracks.bounds(ShotFrameLayer::shadowReach));
        mask.addAnimationGroup(decorationKey(positionKey), tracks.centre());
        mask.addAnimation(
            decorationKey(LayerKey::path),
            tracks.paths(LayerKey::path, [](const Shape& shape) { return shape.shadowMask; }));
    }
}

} // namespace

void FullscreenCaptureTransition::flash(const Rect& display, Environment environment) {
    environment = resolved(std::move(environment));
    if (ChromeEnvironment::shared().options().reduceTransparency || !environment.compositing())
        return;
    PresentationLayerView* view = viewOver(display, environment.clock);
    QWidget* panel = view->window();
    PresentationLayer& veil = view->root();
    veil.setBackground(Qt::white);
    veil.setValue(LayerKey::opacity, 0);
    // Up to 0.18 at 0.06 s and down again, linear between the two.
    veil.addAnimation(QStringLiteral("displayFlash"),
                      {LayerKey::opacity,
                       {0, 3.0 / 11, 1},
                       {0, 0.18, 0},
                       view->now(),
                       flashDuration,
                       LayerTiming::linear()},
                      [panel = QPointer<QWidget>(panel)] {
                          if (panel) {
                              panel->hide();
                              panel->deleteLater();
                          }
                      });
    panel->show();
    // Above a shrink that plays at the same time.
    panel->raise();
}

FullscreenCaptureTransition::FullscreenCaptureTransition(Environment environment)
    : m_environment(resolved(std::move(environment))) {
}

FullscreenCaptureTransition::~FullscreenCaptureTransition() {
    finish();
}

void FullscreenCaptureTransition::play(const QImage& image, const Rect& display,
                                       const Rect& compact, bool dark,
                                       std::function<void()> landed) {
    m_completion = std::move(landed);
    const AccessibilityDisplayOptions options = ChromeEnvironment::shared().options();
    if (options.reduceMotion || !m_environment.compositing()) {
        finish();
        return;
    }
    m_view = viewOver(display, m_environment.clock);
    m_panel = m_view->window();
    // All motion is sampled before anything moves; the layers play the samples.
    std::vector<FullscreenCaptureState> samples;
    for (int i = 0; i <= sampleCount; ++i)
        samples.push_back(FullscreenCaptureState::state(i * shrinkDuration / sampleCount, display,
                                                        compact, dark, false, false));
    const FullscreenCaptureState landing = samples.back();

    PresentationLayer& root = m_view->root();
    // The image lies above its own decoration.
    auto& frame = root.addSublayer(std::make_unique<ShotFrameLayer>());
    auto& picture = root.addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("image")));
    picture.setContents(image);
    picture.setMasksToBounds(true);
    picture.setFrame(local(landing.frame, display));
    picture.setValue(LayerKey::cornerRadius, landing.cornerRadius);
    frame.configure(picture.frame(), dark, true, options.increaseContrast,
                    options.reduceTransparency, 2);
    frame.setValue(LayerKey::opacity, landing.frameOpacity);
    // The shrink only plays where a compositor shows translucent pixels.
    frame.setDrawsShadows(true);

    const ShrinkTracks tracks(std::move(samples), display, m_view->now());
    followImage(frame, tracks);
    std::vector<PresentationAnimation> shrink = tracks.position();
    std::ranges::move(tracks.bounds(), std::back_inserter(shrink));
    shrink.push_back(tracks.values(LayerKey::cornerRadius,
                                   [](const FullscreenCaptureState& s) { return s.cornerRadius; }));
    picture.addAnimationGroup(QStringLiteral("fullscreenShrink"), std::move(shrink),
                              [this] { finish(); });

    m_panel->show();
    m_accessibility = Chrome::observeAccessibilityChanges(m_panel, [this] { finish(); });
}

void FullscreenCaptureTransition::finish() {
    if (m_finished)
        return;
    m_finished = true;
    QObject::disconnect(m_accessibility);
    // X has no transaction across windows: the shot window shows first, then the panel goes.
    if (const std::function<void()> landed = std::exchange(m_completion, nullptr))
        landed();
    // Nothing of the shrink may run on while the panel waits to go: its completion would
    // outlive this transition.
    if (m_view)
        m_view->root().removeAnimationsOfTree();
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
}

} // namespace vistrel
