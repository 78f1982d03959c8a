#include "App/Palette/FullscreenCaptureTransition.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Palette/EffectWindows.h"
#include "App/Palette/FrameDecoration.h"
#include "Platform/Desktop/CompositingManager.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Palette/FullscreenCaptureState.h"

#include <QGuiApplication>
#include <QScreen>

namespace vistrel {

namespace {

using Environment = FullscreenCaptureTransition::Environment;

Environment resolved(Environment environment) {
    if (!environment.clock)
        environment.clock = EffectLayerView::systemClock();
    if (!environment.compositing)
        environment.compositing = CompositingManager::isRunning;
    return environment;
}

ScreenSpace screenSpace() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSpace(primary ? QRectF(primary->geometry()) : QRectF());
}

// An informing window over the display with an effect view filling it.
EffectLayerView* viewOver(const Rect& display, const EffectLayerView::EffectClock& clock) {
    QWidget* panel = EffectWindows::informing();
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setGeometry(screenSpace().toQt(display).toRect());
    auto* view = new EffectLayerView(clock, panel);
    view->setGeometry(panel->rect());
    view->root().frame = QRectF(0, 0, panel->width(), panel->height());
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
    EffectLayerView* view = viewOver(display, environment.clock);
    QWidget* panel = view->window();
    EffectLayer& veil = view->root();
    veil.background = Qt::white;
    veil.opacity = 0;
    // Up to 0.18 at 0.06 s and down again, linear between the two.
    veil.addAnimation(QStringLiteral("displayFlash"),
                      {.begin = view->now(),
                       .duration = flashDuration,
                       .apply =
                           [](EffectLayer& layer, double elapsed) {
                               const double peak = flashDuration * 3 / 11;
                               layer.opacity = elapsed < peak ? 0.18 * elapsed / peak
                                                              : 0.18 * (flashDuration - elapsed) /
                                                                    (flashDuration - peak);
                           },
                       .completion =
                           [panel = QPointer<QWidget>(panel)] {
                               if (panel) {
                                   panel->hide();
                                   panel->deleteLater();
                               }
                           }});
    panel->show();
    // Above a shrink that plays at the same time.
    panel->raise();
    view->animationsChanged();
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
    const auto sample = [display, compact, dark](double t) {
        return FullscreenCaptureState::state(t, display, compact, dark, false, false);
    };
    const FullscreenCaptureState landing = sample(shrinkDuration);

    auto frame = FrameDecoration::make(dark, options.increaseContrast);
    frame->frame = local(landing.frame, display);
    frame->opacity = landing.frameOpacity;
    FrameDecoration::layOut(*frame, frame->frame.size());
    auto picture = std::make_unique<EffectLayer>(QStringLiteral("image"));
    picture->contents = image;
    picture->masksToBounds = true;
    picture->frame = frame->frame;
    picture->cornerRadius = landing.cornerRadius;

    // Every layer samples the same state at the same moment: image, decoration and its paths
    // move in step.
    const double now = m_view->now();
    const auto moving = [&](std::function<void(EffectLayer&, const FullscreenCaptureState&)> set,
                            std::function<void()> completion = {}) {
        return EffectLayer::Animation{
            .begin = now,
            .duration = shrinkDuration,
            .apply = [sample, set](EffectLayer& layer,
                                   double elapsed) { set(layer, sample(elapsed)); },
            .completion = std::move(completion)};
    };
    for (const auto& part : frame->sublayers())
        part->addAnimation(QStringLiteral("fullscreenFrame.path"),
                           moving([](EffectLayer& layer, const FullscreenCaptureState& state) {
                               FrameDecoration::layOutPart(
                                   layer, QSizeF(state.frame.width(), state.frame.height()));
                           }));
    frame->addAnimation(QStringLiteral("fullscreenFrame"),
                        moving([display](EffectLayer& layer, const FullscreenCaptureState& state) {
                            layer.frame = local(state.frame, display);
                            layer.opacity = state.frameOpacity;
                        }));
    picture->addAnimation(QStringLiteral("fullscreenShrink"),
                          moving(
                              [display](EffectLayer& layer, const FullscreenCaptureState& state) {
                                  layer.frame = local(state.frame, display);
                                  layer.cornerRadius = state.cornerRadius;
                              },
                              [this] { finish(); }));
    m_view->root().addSublayer(std::move(frame));
    m_view->root().addSublayer(std::move(picture));

    m_panel->show();
    m_accessibility = Chrome::observeAccessibilityChanges(m_panel, [this] { finish(); });
    m_view->animationsChanged();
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
