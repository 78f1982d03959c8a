// The illustration's loop: its tracks, when it plays, and the frozen frames of hidden runs.

#include "App/Setup/SetupCaptureIllustration.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/ShapeLayer.h"
#include "App/Setup/IllustrationGeometry.h"
#include "App/Setup/IllustrationShotLayer.h"
#include "Platform/Desktop/WindowOcclusion.h"

#include "VistrelKit/Selection/SelectionLayerGeometry.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace vistrel {

using namespace IllustrationGeometry;

namespace {

const QString loopPrefix = QStringLiteral("hero.");

PresentationAnimation looped(PresentationAnimation animation) {
    animation.repeatCount = PresentationAnimation::endless;
    return animation;
}

PresentationAnimation values(const QString& kitKey, const std::vector<OnboardingHeroState>& states,
                             double (*value)(const OnboardingHeroState&)) {
    std::vector<double> sampled;
    sampled.reserve(states.size());
    for (const OnboardingHeroState& state : states)
        sampled.push_back(value(state));
    return looped(PresentationAnimation::sampled(kitKey, std::move(sampled), 0,
                                                 SetupCaptureIllustration::duration));
}

} // namespace

const QString SetupCaptureIllustration::frozenMethod =
    QStringLiteral("pure state(at:) applied to model layers; no attached animation mutation");

std::size_t SetupCaptureIllustration::Track::valueCount() const {
    return animations.empty() ? 0 : animations.front().keyframeCount();
}

std::vector<SetupCaptureIllustration::Track>
SetupCaptureIllustration::animationTracks(const std::vector<OnboardingHeroState>& samples) {
    const bool reduceTransparency = ChromeEnvironment::shared().options().reduceTransparency;
    std::vector<QPainterPath> dimPaths;
    std::vector<QPainterPath> borderPaths;
    std::vector<QImage> badgeImages;
    std::vector<double> badgeWidths, badgeHeights, badgeX, badgeY;
    BadgeCache cache; // each distinct size label is drawn once per call
    for (const OnboardingHeroState& state : samples) {
        dimPaths.push_back(SelectionLayerGeometry::dimPath(sceneBounds, state.selection));
        QPainterPath outline;
        outline.addRect(QRectF(state.selection.minX(), state.selection.minY(),
                               state.selection.width(), state.selection.height()));
        borderPaths.push_back(outline);
        const BadgeSample badge = badgeSample(state, cache);
        badgeImages.push_back(badge.image);
        badgeWidths.push_back(badge.frame.width());
        badgeHeights.push_back(badge.frame.height());
        badgeX.push_back(badge.frame.center().x());
        badgeY.push_back(badge.frame.center().y());
    }
    const auto sampled = [&](const QString& kitKey, std::vector<double> series) {
        return looped(PresentationAnimation::sampled(kitKey, std::move(series), 0, duration));
    };
    const auto selectionOpacity = [](const OnboardingHeroState& s) {
        return double(s.selectionOpacity);
    };
    const auto cursorX = [](const OnboardingHeroState& s) { return s.cursor.x; };
    const auto cursorY = [](const OnboardingHeroState& s) { return s.cursor.y; };
    const auto cursorOpacity = [](const OnboardingHeroState& s) { return double(s.cursorOpacity); };

    std::vector<Track> tracks;
    tracks.push_back(
        {m_dim,
         QStringLiteral("path"),
         {looped(PresentationAnimation::sampledPaths(LayerKey::path, dimPaths, 0, duration))}});
    tracks.push_back(
        {m_border,
         QStringLiteral("path"),
         {looped(PresentationAnimation::sampledPaths(LayerKey::path, borderPaths, 0, duration))}});
    tracks.push_back(
        {m_dim, QStringLiteral("opacity"), {values(LayerKey::opacity, samples, selectionOpacity)}});
    tracks.push_back({m_border,
                      QStringLiteral("opacity"),
                      {values(LayerKey::opacity, samples, selectionOpacity)}});
    tracks.push_back({m_badge,
                      QStringLiteral("opacity"),
                      {values(LayerKey::opacity, samples, selectionOpacity)}});
    tracks.push_back({m_shot,
                      QStringLiteral("opacity"),
                      {values(LayerKey::opacity, samples, [](const OnboardingHeroState& s) {
                          return double(s.shotOpacity);
                      })}});
    tracks.push_back({m_badge,
                      QStringLiteral("contents"),
                      {looped(PresentationAnimation::sampledImages(badgeImages, 0, duration))}});
    tracks.push_back(
        {m_badge,
         QStringLiteral("bounds"),
         {sampled(LayerKey::width, badgeWidths), sampled(LayerKey::height, badgeHeights)}});
    tracks.push_back(
        {m_badge,
         QStringLiteral("position"),
         {sampled(LayerKey::positionX, badgeX), sampled(LayerKey::positionY, badgeY)}});
    tracks.push_back({m_shot,
                      QStringLiteral("transform.scale"),
                      {values(LayerKey::transform, samples,
                              [](const OnboardingHeroState& s) { return s.shotScale; })}});
    tracks.push_back(
        {m_shot,
         QStringLiteral("shadowOpacity"),
         {values(IllustrationShotLayer::shadowOpacityKey, samples,
                 [](const OnboardingHeroState& s) { return double(s.shadowOpacity); })}});
    std::vector<double> flash;
    for (const OnboardingHeroState& state : samples)
        flash.push_back(reduceTransparency ? 0 : double(state.flashOpacity));
    tracks.push_back({m_flash, QStringLiteral("opacity"), {sampled(LayerKey::opacity, flash)}});
    tracks.push_back({m_sweepViewport,
                      QStringLiteral("opacity"),
                      {values(LayerKey::opacity, samples, [](const OnboardingHeroState& s) {
                          return double(s.sweepOpacity);
                      })}});
    tracks.push_back({m_sweep,
                      QStringLiteral("transform.rotation.z"),
                      {values(LayerKey::rotation, samples,
                              [](const OnboardingHeroState& s) { return s.sweepAngle; })}});
    tracks.push_back({m_action,
                      QStringLiteral("opacity"),
                      {values(LayerKey::opacity, samples, [](const OnboardingHeroState& s) {
                          return double(s.actionOpacity);
                      })}});
    for (ShapeLayer* cursor : {m_cursor, m_cursorOutline}) {
        tracks.push_back({cursor,
                          QStringLiteral("position"),
                          {values(LayerKey::positionX, samples, cursorX),
                           values(LayerKey::positionY, samples, cursorY)}});
        tracks.push_back({cursor,
                          QStringLiteral("opacity"),
                          {values(LayerKey::opacity, samples, cursorOpacity)}});
    }
    // The badge jumps from one label, size and place to the next instead of blending.
    for (Track& track : tracks)
        if (track.layer == m_badge)
            for (PresentationAnimation& animation : track.animations)
                animation.discrete = true;
    return tracks;
}

bool SetupCaptureIllustration::mayPlay() const {
    const QWidget* top = window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    return handle && top->isVisible() && handle->isExposed() &&
           !(top->windowState() & Qt::WindowMinimized) &&
           !(m_occlusion && m_occlusion->isOccluded()) && Chrome::shouldAnimate(this);
}

void SetupCaptureIllustration::updatePlayback() {
    if (!mayPlay()) {
        stopLoop();
        apply(OnboardingHeroState::state(stillTime, false));
        return;
    }
    if (m_running)
        return;
    startLoop();
}

void SetupCaptureIllustration::startLoop() {
    m_running = true;
    std::vector<OnboardingHeroState> samples;
    samples.reserve(sampleCount);
    for (int index = 0; index < sampleCount; ++index)
        samples.push_back(OnboardingHeroState::state(index / 60.0, false));
    // One instant for every track, so that they stay in step.
    const double begin = root().now();
    for (Track& track : animationTracks(samples)) {
        for (PresentationAnimation& animation : track.animations)
            animation.beginTime = begin;
        track.layer->addAnimationGroup(loopPrefix + track.keyPath, std::move(track.animations));
    }
}

void SetupCaptureIllustration::stopLoop() {
    for (PresentationLayer* layer : animatedLayers())
        layer->removeAllAnimations();
    m_running = false;
}

Result<SetupCaptureIllustration::FrozenFrame, PlatformError>
SetupCaptureIllustration::frozenLayerForSnapshot(double time) {
    if (interfaceInUse())
        return failure(PlatformError(QStringLiteral("Vistrel.Setup"), 1, QString()));
    stopLoop();
    ensurePolished();
    layoutScene();
    apply(OnboardingHeroState::state(time, ChromeEnvironment::shared().options().reduceMotion));
    return FrozenFrame{&root(), frozenMethod};
}

void SetupCaptureIllustration::watchWindow() {
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
        if (QWindow* handle = m_watchedWindow->windowHandle())
            handle->removeEventFilter(this);
    }
    m_watchedWindow = window();
    m_watchedWindow->installEventFilter(this);
    m_occlusion.reset();
    if (QWindow* handle = m_watchedWindow->windowHandle()) {
        handle->installEventFilter(this);
        m_occlusion = std::make_unique<WindowOcclusion>(handle);
        connect(m_occlusion.get(), &WindowOcclusion::changed, this, [this] { updatePlayback(); });
    }
}

bool SetupCaptureIllustration::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        // The picture the window closes with stays as it is.
        if (watched == m_watchedWindow)
            stopLoop();
        break;
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        updatePlayback();
        break;
    default:
        break;
    }
    return PresentationLayerView::eventFilter(watched, event);
}

void SetupCaptureIllustration::showEvent(QShowEvent* event) {
    PresentationLayerView::showEvent(event);
    // The window handle exists from the first showing on.
    watchWindow();
    updatePlayback();
}

void SetupCaptureIllustration::hideEvent(QHideEvent* event) {
    PresentationLayerView::hideEvent(event);
    updatePlayback();
}

void SetupCaptureIllustration::changeEvent(QEvent* event) {
    PresentationLayerView::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        updatePlayback();
    }
}

} // namespace vistrel
