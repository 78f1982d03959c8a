#include "App/Palette/CaptureArrivalEffect.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Motion/PresentationLayerView.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Palette/CaptureArrivalState.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Shot/ShotFrameOutline.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainterPathStroker>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

const QString styleKey = QStringLiteral("arrivalEffectStyle");
const QString themeKey = QStringLiteral("beamTheme");
const QString snapKey = QStringLiteral("captureArrivalSnap");
const QString flashName = QStringLiteral("captureArrivalFlash");
const QString borderName = QStringLiteral("captureArrivalBorder");
const QString sweepName = QStringLiteral("captureArrivalSweep");
constexpr double flashDuration = 0.26;
constexpr double beamLife = 1.08;

double seconds(Nanoseconds time) {
    return std::chrono::duration<double>(time).count();
}

Nanoseconds nanoseconds(double time) {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(time));
}

} // namespace

CaptureArrivalEffect::CaptureArrivalEffect(QWidget* parent, Clock* clock, UserDefaults* preferences)
    : QWidget(parent)
    , m_clock(clock ? *clock : ContinuousClock::shared())
    , m_preferences(preferences ? *preferences : UserDefaults::standard())
    , m_view(new PresentationLayerView([this] { return now(); }, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    Chrome::observeAccessibilityChanges(this, [this] { stop(); });
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            [this] { stop(); });
}

CaptureArrivalEffect::~CaptureArrivalEffect() {
    if (m_animatedImageLayer)
        m_animatedImageLayer->removeAnimation(snapKey);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

double CaptureArrivalEffect::now() const {
    return seconds(m_clock.now());
}

QColor CaptureArrivalEffect::beamColor(bool dark, const QString& theme) {
    if (theme == QStringLiteral("coral"))
        return dark ? QColor::fromRgbF(1.0, 0.3, 0.43) : QColor::fromRgbF(0.92, 0.2, 0.35);
    return dark ? QColor::fromRgbF(0.0, 0.96, 0.63) : QColor::fromRgbF(0.0, 0.78, 0.48);
}

std::pair<std::unique_ptr<PresentationLayer>, PresentationLayer*>
CaptureArrivalEffect::sweepLayers(QSizeF bounds, const QColor& color) {
    auto border = std::make_unique<PresentationLayer>(borderName);
    border->setFrame(QRectF(QPointF(), bounds));
    // Only the one-point outline of the shot frame shows the beam.
    QPainterPathStroker outline;
    outline.setWidth(1);
    border->setMask(outline.createStroke(ShotFrameOutline(QRectF(QPointF(), bounds)).path));
    const double diagonal = std::hypot(bounds.width(), bounds.height()) + 6;
    auto beam = std::make_unique<PresentationLayer>(sweepName);
    beam->setFrame(QRectF(bounds.width() / 2 - diagonal / 2, bounds.height() / 2 - diagonal / 2,
                          diagonal, diagonal));
    QColor clear = color;
    clear.setAlpha(0);
    // Clear for 295 degrees, then rising to the full colour by the full turn.
    beam->setConicStops(
        QGradientStops{{0, clear}, {295.0 / 360, clear}, {0.9999, color}, {1, clear}});
    beam->setValue(LayerKey::opacity, 0);
    PresentationLayer* sweep = &border->addSublayer(std::move(beam));
    return {std::move(border), sweep};
}

void CaptureArrivalEffect::beginCapturePresentation() {
    const double start = now();
    if (!m_eligibility.present(start))
        return;
    if (m_eligibilityExpiry)
        m_eligibilityExpiry->cancel();
    m_eligibilityExpiry = m_tasks.spawn(expire(start + CaptureArrivalEligibility::timeout));
}

Task<void> CaptureArrivalEffect::expire(double deadline) {
    // A task cancelled before it began may begin after its effect has gone.
    checkCancellation();
    co_await m_clock.sleepUntil(nanoseconds(deadline));
    // A cancelled sleep ends early, and its effect may be gone by then.
    checkCancellation();
    m_eligibility.cancel();
    stop();
}

void CaptureArrivalEffect::play(bool previewReady, bool onScreen, bool reduceMotion,
                                bool reduceTransparency) {
    const bool ready = previewReady && onScreen && isVisible() && width() > 3 && height() > 3;
    switch (m_eligibility.evaluate(now(), ready, ready)) {
    case CaptureArrivalEligibility::Decision::none:
    case CaptureArrivalEligibility::Decision::wait:
        return;
    case CaptureArrivalEligibility::Decision::finish:
        stop();
        return;
    case CaptureArrivalEligibility::Decision::play:
        break;
    }
    if (m_eligibilityExpiry)
        m_eligibilityExpiry->cancel();
    m_eligibilityExpiry.reset();

    const Presentation presentation = currentPresentation(reduceMotion, reduceTransparency);
    if (presentation.style == QStringLiteral("off") || reduceMotion)
        return;
    m_presentation = presentation;
    m_isRunning = true;
    const double start = now();
    const double peak = presentation.contrast || presentation.reduceTransparency ? 1.0
                        : presentation.dark                                      ? 0.95
                                                                                 : 0.88;
    addSnap(reduceTransparency, presentation.contrast);
    if (frameArrival)
        frameArrival(presentation.style.toStdString());
    if (presentation.style != QStringLiteral("snap"))
        addSweep(presentation, peak, start);
    m_completion =
        m_tasks.spawn(complete(start, CaptureArrivalState::hold(presentation.style.toStdString())));
}

Task<void> CaptureArrivalEffect::complete(double start, double hold) {
    checkCancellation();
    if (hold > flashDuration) {
        co_await m_clock.sleepUntil(nanoseconds(start + flashDuration));
        checkCancellation();
        removeFlash();
    }
    co_await m_clock.sleepUntil(nanoseconds(start + hold));
    checkCancellation();
    m_completion.reset();
    stop();
}

CaptureArrivalEffect::Presentation
CaptureArrivalEffect::currentPresentation(bool reduceMotion, bool reduceTransparency) const {
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double scale = window    ? window->devicePixelRatio()
                         : primary ? primary->devicePixelRatio()
                                   : 2.0;
    const ChromeEnvironment& environment = ChromeEnvironment::shared();
    return {size(),
            std::max(scale, 1.0),
            environment.isDark(),
            m_preferences.string(themeKey).value_or(QStringLiteral("mint")),
            m_preferences.string(styleKey).value_or(QStringLiteral("snapSweep")),
            environment.options().increaseContrast,
            reduceMotion,
            reduceTransparency};
}

void CaptureArrivalEffect::addSnap(bool reduceTransparency, bool contrast) {
    PresentationLayer* layer = imageLayer;
    if (!layer)
        return;
    m_animatedImageLayer = layer;
    // Timed on the image layer's own clock, from this moment.
    layer->addAnimation(snapKey,
                        PresentationAnimation::basic(LayerKey::transform, 0.965, 1, layer->now(),
                                                     CaptureArrivalState::snapDuration,
                                                     LayerTiming::spring(1, 400, 20)));
    if (reduceTransparency)
        return;
    // On the image, so that it springs with it and never reaches past it.
    auto flash = std::make_unique<PresentationLayer>(flashName);
    flash->setFrame(QRectF(QPointF(), QSizeF(size())));
    flash->setBackground(Qt::white);
    flash->setValue(LayerKey::opacity, 0);
    flash->addAnimation(flashName, PresentationAnimation::basic(
                                       LayerKey::opacity, contrast ? 0.8 : 0.6, 0, layer->now(),
                                       flashDuration, LayerTiming::easeOut()));
    m_flash = &layer->addSublayer(std::move(flash));
}

void CaptureArrivalEffect::removeFlash() {
    if (m_flash && m_flash->superlayer())
        m_flash->superlayer()->removeSublayer(m_flash);
    m_flash.clear();
}

void CaptureArrivalEffect::addSweep(const Presentation& presentation, double peak, double start) {
    auto [border, beam] =
        sweepLayers(QSizeF(size()), beamColor(presentation.dark, presentation.theme));
    m_view->root().addSublayer(std::move(border));
    // The beam turns once, easing out, and fades in over the first 6 % of its life and out
    // over the last 14 %.
    const double begin = start + CaptureArrivalState::sweepStart;
    std::vector<PresentationAnimation> sweep;
    sweep.push_back(PresentationAnimation::basic(LayerKey::rotation, 0, 2 * std::numbers::pi, begin,
                                                 CaptureArrivalState::sweepDuration,
                                                 LayerTiming::easeOut()));
    sweep.push_back({LayerKey::opacity,
                     {0, 0.06, 0.86, 1},
                     {0, peak, peak, 0},
                     begin,
                     beamLife,
                     LayerTiming::linear()});
    beam->addAnimationGroup(sweepName, std::move(sweep));
}

void CaptureArrivalEffect::stop() {
    m_eligibility.stopIfPresented();
    if (m_eligibilityExpiry)
        m_eligibilityExpiry->cancel();
    m_eligibilityExpiry.reset();
    if (m_completion)
        m_completion->cancel();
    m_completion.reset();
    m_presentation.reset();
    removeFlash();
    const bool wasRunning = std::exchange(m_isRunning, false);
    if (m_animatedImageLayer)
        m_animatedImageLayer->removeAnimation(snapKey);
    m_animatedImageLayer.clear();
    m_view->root().removeSublayers();
    if (wasRunning && frameArrivalEnded)
        frameArrivalEnded();
    m_view->update();
}

void CaptureArrivalEffect::refreshPresentation() {
    if (!m_presentation)
        return;
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    if (!isVisible() || (window && !window->isExposed())) {
        stop();
        return;
    }
    const AccessibilityDisplayOptions options = ChromeEnvironment::shared().options();
    if (currentPresentation(options.reduceMotion, options.reduceTransparency) != *m_presentation)
        stop();
}

void CaptureArrivalEffect::resizeEvent(QResizeEvent* event) {
    // The resize a widget is sent as it is first shown changes nothing.
    if (event->oldSize().isValid() && event->oldSize() != event->size())
        stop();
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    m_view->root().setFrame(QRectF(rect()));
}

void CaptureArrivalEffect::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

void CaptureArrivalEffect::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The top-level's window exists once it is shown.
    if (!m_watchedWindow)
        watchWindow();
}

void CaptureArrivalEffect::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        stop();
        watchWindow();
    }
}

void CaptureArrivalEffect::watchWindow() {
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window() ? window()->windowHandle() : nullptr;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
}

bool CaptureArrivalEffect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Expose) {
        const QPointer<CaptureArrivalEffect> self(this);
        refreshPresentation();
        if (self && onVisibilityChange)
            onVisibilityChange();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vistrel
