#include "App/Palette/FullscreenCaptureTransition.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/ShotFrameLayer.h"
#include "App/Palette/EffectWindows.h"
#include "Platform/Desktop/CompositingManager.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Palette/FullscreenCaptureState.h"

#include <QGuiApplication>
#include <QScreen>

namespace vistrel {

namespace {

using Environment = FullscreenCaptureTransition::Environment;

// Samples of the shrink after its first, one every 7 ms.
constexpr int sampleCount = 60;

Environment resolved(Environment environment) {
    if (!environment.clock)
        environment.clock = &PresentationLayer::mediaTime;
    if (!environment.compositing)
        environment.compositing = CompositingManager::isRunning;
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
    const FullscreenCaptureState& landing = samples.back();

    PresentationLayer& root = m_view->root();
    // The image lies above its own decoration, which keeps to its ring and keyline.
    auto& frame = root.addSublayer(std::make_unique<ShotFrameLayer>());
    auto& picture = root.addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("image")));
    picture.setContents(image);
    picture.setMasksToBounds(true);
    picture.setFrame(local(landing.frame, display));
    picture.setValue(LayerKey::cornerRadius, landing.cornerRadius);
    frame.configure(picture.frame(), dark, true, options.increaseContrast,
                    options.reduceTransparency, 2);
    frame.setValue(LayerKey::opacity, landing.frameOpacity);

    // One begin time keeps the image and its decoration in step.
    const double begin = m_view->now();
    const auto track = [&](const QString& keyPath, const auto& valueOf) {
        std::vector<double> values;
        for (const FullscreenCaptureState& sample : samples)
            values.push_back(valueOf(sample));
        return PresentationAnimation::sampled(keyPath, std::move(values), begin, shrinkDuration);
    };
    const auto centreX = [&](const FullscreenCaptureState& s) {
        return local(s.frame, display).center().x();
    };
    const auto centreY = [&](const FullscreenCaptureState& s) {
        return local(s.frame, display).center().y();
    };
    const auto width = [](const FullscreenCaptureState& s) { return s.frame.width(); };
    const auto height = [](const FullscreenCaptureState& s) { return s.frame.height(); };
    frame.addAnimationGroup(
        QStringLiteral("fullscreenFrame.position"),
        {track(LayerKey::positionX, centreX), track(LayerKey::positionY, centreY)});
    frame.addAnimationGroup(QStringLiteral("fullscreenFrame.bounds"),
                            {track(LayerKey::width, width), track(LayerKey::height, height)});
    frame.addAnimation(QStringLiteral("fullscreenFrame.opacity"),
                       track(LayerKey::opacity, [](const FullscreenCaptureState& s) {
                           return double(s.frameOpacity);
                       }));
    picture.addAnimationGroup(
        QStringLiteral("fullscreenShrink"),
        {track(LayerKey::positionX, centreX), track(LayerKey::positionY, centreY),
         track(LayerKey::width, width), track(LayerKey::height, height),
         track(LayerKey::cornerRadius,
               [](const FullscreenCaptureState& s) { return s.cornerRadius; })},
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
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
}

} // namespace vistrel
